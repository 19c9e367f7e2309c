#pragma once

#include <QStyledItemDelegate>

namespace seedcraft {

// Shows a cell's full text as a tooltip only when the cell is too narrow for it.
class LabelTipDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
};

}  // namespace seedcraft
