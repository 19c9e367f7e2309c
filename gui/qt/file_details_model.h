#pragma once

#include <QIdentityProxyModel>

namespace seedcraft {

// The files Qt's own file dialog lists, their sizes and modification times written in the
// application's default locale. Qt writes them in the system's, which need not be the language
// of the windows; a native dialog of the desktop shows its own and never asks this model.
class FileDetailsModel : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace seedcraft
