#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "core/torrent_info.h"
#include "editor/torrent_edits.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace seedcraft {

class Dialogs;
class FileListModel;
class TrackerBox;

// The editor's one window: choose a .torrent file, read every field, change the editable ones
// and save them back over the file.
class EditorWindow : public QWidget {
  Q_OBJECT

 public:
  explicit EditorWindow(Dialogs& dialogs, QWidget* parent = nullptr);
  ~EditorWindow() override;

  // Loads `path` into the record and fills every control from it; a failed load is reported and
  // leaves the controls as they were.
  void ShowTorrent(const QString& path);

  const TorrentInfo& record() const { return record_; }

 private:
  void CreateControls();
  void ChooseTorrent();
  void Save();
  // Copies the edits into the record, writes it and says how that went. True when written.
  bool SaveEdits();
  TorrentEdits ReadEdits() const;
  void FillControls();

  Dialogs& dialogs_;
  TorrentInfo record_;
  // The path the chooser gave last; the one Save writes to.
  std::string currentPath_;
  // The path whose load the record holds; empty while it holds nothing or a failed load.
  std::string loadedPath_;

  QLineEdit* pathEdit_ = nullptr;
  QPushButton* browseButton_ = nullptr;
  TrackerBox* trackersBox_ = nullptr;
  QLineEdit* publisherEdit_ = nullptr;
  QLineEdit* publisherUrlEdit_ = nullptr;
  QLineEdit* commentEdit_ = nullptr;
  QLineEdit* createdByEdit_ = nullptr;
  QLineEdit* creationDateEdit_ = nullptr;
  QLineEdit* totalSizeEdit_ = nullptr;
  QLineEdit* pieceSizeEdit_ = nullptr;
  QLineEdit* infoHashEdit_ = nullptr;
  QCheckBox* privateCheck_ = nullptr;
  QLineEdit* rootFolderEdit_ = nullptr;
  QTableView* fileList_ = nullptr;
  FileListModel* fileListModel_ = nullptr;
  QPushButton* saveButton_ = nullptr;
};

}  // namespace seedcraft
