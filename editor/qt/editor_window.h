#pragma once

#include <QEvent>
#include <QWidget>
#include <string>

#include "editor/editor_presenter.h"
#include "editor/editor_view.h"

class QCheckBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLineEdit;
class QPushButton;

namespace seedcraft {

class DialogService;
class FileListModel;
class FileListView;
class TrackerBox;

// The editor's one window in Qt: lays out the controls, forwards the button presses and dropped
// files to its presenter and shows what the presenter tells it.
class EditorWindow : public QWidget, public EditorView {
  Q_OBJECT

 public:
  explicit EditorWindow(DialogService& dialogs, QWidget* parent = nullptr);
  ~EditorWindow() override;

  EditorPresenter& presenter() { return presenter_; }

  void ShowPath(const std::string& path) override;
  void ShowFields(TorrentFields fields) override;
  TorrentEdits ReadEdits() const override;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  FileListView* CreateFileList();
  // Files dragged anywhere over the window are the window's: taken when the presenter accepts
  // them, refused otherwise. False for a drag of anything else, which the control may take.
  bool HandleFileDrag(QEvent::Type type, QDropEvent* event);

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
  FileListView* fileList_ = nullptr;
  FileListModel* fileListModel_ = nullptr;
  QPushButton* saveButton_ = nullptr;

  // Made before the controls exist; it only keeps references until the first event reaches it.
  EditorPresenter presenter_;
};

}  // namespace seedcraft
