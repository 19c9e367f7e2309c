#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "creator/creator_presenter.h"
#include "creator/creator_view.h"
#include "gui/dialog_service.h"
#include "gui/ui_loop.h"

namespace seedcraft {

// The one window of torrent_creator on Qt: it builds its controls from the creator's layout,
// forwards the user's events to its presenter and shows what the presenter tells it. The dialogs
// and the loop must outlive it.
class CreatorWindow : public QWidget, public CreatorView {
  Q_OBJECT

 public:
  CreatorWindow(DialogService& dialogs, UiLoop& loop, QWidget* parent = nullptr);
  ~CreatorWindow() override;
  CreatorWindow(const CreatorWindow&) = delete;
  CreatorWindow& operator=(const CreatorWindow&) = delete;

  CreatorPresenter& presenter() { return *presenter_; }

  std::string ControlText(int id) const override;
  void SetControlText(int id, const std::string& text) override;
  bool IsChecked(int id) const override;
  void SelectOption(int id) override;
  int SelectedItem(int id) const override;
  void SetProgress(int id, int position) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  // Files dragged anywhere over the window are the window's, taken as the presenter says.
  bool HandleFileDrag(QEvent* event);
  QWidget* Control(int id) const;
  template <typename Widget>
  Widget* ControlAs(int id) const;

  // By identifier.
  std::vector<QWidget*> controls_;
  // The controls that Tab visits, in creation order.
  std::vector<QWidget*> tabStops_;

  std::unique_ptr<CreatorPresenter> presenter_;
};

}  // namespace seedcraft
