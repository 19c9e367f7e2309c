#pragma once

#include <QTableView>

namespace seedcraft {

// The file list's table: Home and End jump to the first and the last row, as in a report list,
// where a table would only move between the two columns of the same row.
class FileListView : public QTableView {
  Q_OBJECT

 public:
  using QTableView::QTableView;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

}  // namespace seedcraft
