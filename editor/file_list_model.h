#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <string>
#include <vector>

#include "core/torrent_info.h"

namespace seedcraft {

// The editor's file list: one row per file that has a path, its path and its size. The rows are
// copied from the record, so the list keeps showing them when a later load fails.
class FileListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { PathColumn = 0, SizeColumn = 1, ColumnCount = 2 };

  using QAbstractTableModel::QAbstractTableModel;

  void SetFiles(const std::vector<TorrentFile>& files);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  struct Row {
    std::string path;  // UTF-8; turned into a QString only for the rows on screen
    std::int64_t length = 0;
  };

  QString CellText(const Row& row, int column) const;

  std::vector<Row> rows_;
};

}  // namespace seedcraft
