#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "creator/creator_presenter.h"
#include "creator/creator_view.h"
#include "gui/dialog_service.h"
#include "gui/ui_loop.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace seedcraft {

// The one window of torrent_creator on Qt: it lays out the controls, forwards the user's events to
// its presenter and shows what the presenter tells it. The dialogs and the loop must outlive it.
class CreatorWindow : public QWidget, public CreatorView {
  Q_OBJECT

 public:
  CreatorWindow(DialogService& dialogs, UiLoop& loop, QWidget* parent = nullptr);
  ~CreatorWindow() override;
  CreatorWindow(const CreatorWindow&) = delete;
  CreatorWindow& operator=(const CreatorWindow&) = delete;

  CreatorPresenter& presenter() { return *presenter_; }

  ContentKind SelectedContentKind() const override;
  void SelectContentKind(ContentKind kind) override;
  std::string ContentPath() const override;
  void SetContentPath(const std::string& path) override;
  std::string TorrentPath() const override;
  void SetTorrentPath(const std::string& path) override;
  std::string TrackerText() const override;
  std::string Comment() const override;
  bool IsPrivateChecked() const override;
  int PieceSizeIndex() const override;
  void SetStatusText(const std::string& text) override;
  void SetProgress(int position) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();

  QRadioButton* fileOption_ = nullptr;
  QRadioButton* folderOption_ = nullptr;
  QButtonGroup* contentKind_ = nullptr;
  QLineEdit* contentPathEdit_ = nullptr;
  QPushButton* contentChooserButton_ = nullptr;
  QLineEdit* torrentPathEdit_ = nullptr;
  QPushButton* torrentChooserButton_ = nullptr;
  QPlainTextEdit* trackersEdit_ = nullptr;
  QLineEdit* commentEdit_ = nullptr;
  QCheckBox* privateCheck_ = nullptr;
  QComboBox* pieceSizeCombo_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QPushButton* createButton_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  // The controls that Tab visits, in creation order.
  std::vector<QWidget*> tabStops_;

  std::unique_ptr<CreatorPresenter> presenter_;
};

}  // namespace seedcraft
