#pragma once

#include <QWidget>
#include <string>
#include <vector>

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

// The editor's one window in Qt: builds its controls from the editor's layout, forwards the
// button presses and dropped files to its presenter and shows what the presenter tells it.
class EditorWindow : public QWidget, public EditorView {
  Q_OBJECT

 public:
  explicit EditorWindow(DialogService& dialogs, QWidget* parent = nullptr);
  ~EditorWindow() override;

  EditorPresenter& presenter() { return presenter_; }

  void SetControlText(int id, const std::string& text) override;
  std::string ControlText(int id) const override;
  void SetEnabled(int id, bool enabled) override;
  void SetChecked(int id, bool checked) override;
  bool IsChecked(int id) const override;
  void ShowFiles(std::vector<FileRow> rows) override;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  FileListView* CreateFileList();
  QWidget* Control(int id) const;
  QPushButton* Button(int id) const;
  // Files dragged anywhere over the window are the window's: taken when the presenter accepts
  // them, refused otherwise. False for a drag of anything else, which the control may take.
  bool HandleFileDrag(QEvent* event);

  // By identifier.
  std::vector<QWidget*> controls_;
  FileListModel* fileListModel_ = nullptr;

  // Made before the controls exist; it only keeps references until the first event reaches it.
  EditorPresenter presenter_;
};

}  // namespace seedcraft
