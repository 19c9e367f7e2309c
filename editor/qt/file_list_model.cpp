/*
 * Holds the rows of the file list and turns a row's path or size into text each time the view asks
 * for a cell. SetRows replaces the whole list at once.
 */
#include "editor/qt/file_list_model.h"

#include <utility>

namespace seedcraft {

void FileListModel::SetRows(std::vector<FileRow> rows) {
  // The reset makes attached views drop their indexes and selection, which may point at rows the
  // new list lacks.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QString FileListModel::CellText(const FileRow& row, int column) const {
  return column == PathColumn ? QString::fromStdString(row.path) : QString::number(row.length);
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount) {
    return {};
  }
  const FileRow& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      // The tooltip repeats the cell's text; LabelTipDelegate decides whether it is shown.
      return CellText(row, index.column());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
      return {};
  }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) {
    return {};
  }
  if (role == Qt::DisplayRole) {
    switch (section) {
      case PathColumn:
        return QStringLiteral("Файл");
      case SizeColumn:
        return QStringLiteral("Размер");
      default:
        return {};
    }
  }
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  }
  return {};
}

}  // namespace seedcraft
