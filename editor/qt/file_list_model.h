#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "editor/editor_view.h"

namespace seedcraft {

// The editor's file list: one row per file, its path and its size. The rows stay in UTF-8 and
// become QStrings only for the cells on screen, so a list of many thousand files stays small.
class FileListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { PathColumn = 0, SizeColumn = 1, ColumnCount = 2 };

  using QAbstractTableModel::QAbstractTableModel;

  void SetRows(std::vector<FileRow> rows);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  QString CellText(const FileRow& row, int column) const;

  std::vector<FileRow> rows_;
};

}  // namespace seedcraft
