#include "gui/qt/file_details_model.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QLocale>

namespace seedcraft {
namespace {

// QFileSystemModel's columns.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

}  // namespace

QVariant FileDetailsModel::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (files == nullptr || role != Qt::DisplayRole ||
      (index.column() != kSizeColumn && index.column() != kDateColumn)) {
    return QIdentityProxyModel::data(index, role);
  }
  const QModelIndex file = mapToSource(index);
  const QLocale locale;
  if (index.column() == kDateColumn) {
    return locale.toString(files->lastModified(file), QLocale::ShortFormat);
  }
  if (files->isDir(file)) {
    return QIdentityProxyModel::data(index, role);
  }
  // Counted in 1024s as Windows counts them, in the units a Windows user reads: Qt's Russian
  // kilobyte is "кБ", Windows writes "КБ" (its "МБ" and "ГБ" are Qt's already).
  return locale.formattedDataSize(files->size(file), 2, QLocale::DataSizeTraditionalFormat)
      .replace(QStringLiteral("кБ"), QStringLiteral("КБ"));
}

}  // namespace seedcraft
