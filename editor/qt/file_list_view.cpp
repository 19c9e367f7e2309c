/*
 * Answers Home and End with a cell in the current column, and leaves other moves and an empty list
 * to QTableView.
 */
#include "editor/qt/file_list_view.h"

namespace seedcraft {

QModelIndex FileListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const int rows = model() == nullptr ? 0 : model()->rowCount(rootIndex());
  if (rows == 0 || (action != MoveHome && action != MoveEnd)) {
    return QTableView::moveCursor(action, modifiers);
  }
  const int column = currentIndex().isValid() ? currentIndex().column() : 0;
  // With 5 rows, End gives row 4.
  return model()->index(action == MoveHome ? 0 : rows - 1, column, rootIndex());
}

}  // namespace seedcraft
