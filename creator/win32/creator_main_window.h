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

// The creator's Win32 window: its 19 controls, built from the creator's layout, as a view of the
// creator's presenter, to which it forwards the option buttons, both choosers, "Создать", the close
// box and dropped paths.
class CreatorMainWindow : public MainWindow, public CreatorView {
 public:
  CreatorMainWindow(DialogService& dialogs, UiLoop& loop);
  // The presenter goes first: stopping a running job still shows its progress in the controls.
  // Then the window, while the font of its controls is still there.
  ~CreatorMainWindow() override;

  // Creates the window and its controls as the program starts them ("Файл" selected, the piece
  // size "Авто", the bar at 0), and shows it with the focus on "Файл". False when the window or
  // one of its controls could not be created.
  bool Create();

  CreatorPresenter& presenter() { return *presenter_; }

  std::string ControlText(int id) const override;
  void SetControlText(int id, const std::string& text) override;
  bool IsChecked(int id) const override;
  void SelectOption(int id) override;
  int SelectedItem(int id) const override;
  void SetProgress(int id, int position) override;

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnControl(int id);

  LaidOutControls controls_;
  std::unique_ptr<CreatorPresenter> presenter_;
};

}  // namespace seedcraft
