/*
 * Measures the cell's text against the cell before the base class may show a tooltip.
 */
#include "editor/qt/label_tip_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace seedcraft {

bool LabelTipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip) {
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  // An exact fit needs no tip: 200 pixels in 200 hides it, 201 shows it. Hiding also clears a
  // neighbouring cell's tip.
  if (sizeHint(cell, index).width() <= option.rect.width()) {
    QToolTip::hideText();
    return true;
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

}  // namespace seedcraft
