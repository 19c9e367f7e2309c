#pragma once

#include <memory>
#include <string>

#include "creator/creator_view.h"
#include "gui/win32/control_builder.h"
#include "gui/win32/main_window.h"

namespace seedcraft {

class CreatorPresenter;
class DialogService;
class UiLoop;

// The creator's Win32 window: its 19 controls, built from the creator's layout, as a view of the creator's presenter, to which it
// forwards the option buttons, both choosers, "Создать", the close box and dropped paths.
class CreatorMainWindow : public MainWindow, public CreatorView {
 public:
  CreatorMainWindow(DialogService& dialogs, UiLoop& loop);
  // The presenter goes first: stopping a running job still shows its progress in the controls.
  ~CreatorMainWindow() override;

  // Creates the window and its controls as the program starts them ("Файл" selected, the piece
  // size "Авто", the bar at 0), and shows it with the focus on "Файл". False when the window or
  // one of its controls could not be created.
  bool Create();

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
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnControl(int id);

  LaidOutControls controls_;
  std::unique_ptr<CreatorPresenter> presenter_;
};

}  // namespace seedcraft
