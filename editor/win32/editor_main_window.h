#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "editor/editor_presenter.h"
#include "editor/editor_view.h"
#include "gui/win32/control_builder.h"
#include "gui/win32/loaded_library.h"
#include "gui/win32/main_window.h"

namespace seedcraft {

class DialogService;

// The editor's Win32 window: its 27 controls, built from the editor's layout, as a view of the
// editor's presenter, to which it forwards "...", "Сохранить" and dropped files. The close box ends
// the program at once.
class EditorMainWindow : public MainWindow, public EditorView {
 public:
  explicit EditorMainWindow(DialogService& dialogs);
  ~EditorMainWindow() override;

  // Creates the window and its controls, every field empty, and shows it with the focus on
  // "...". False when the window or one of its controls could not be created.
  bool Create();

  EditorPresenter& presenter() { return presenter_; }

  void SetControlText(int id, const std::string& text) override;
  std::string ControlText(int id) const override;
  void SetEnabled(int id, bool enabled) override;
  void SetChecked(int id, bool checked) override;
  bool IsChecked(int id) const override;
  void ShowFiles(std::vector<FileRow> rows) override;

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void StreamInTrackers(const std::string& lines);
  // The columns, as wide as the layout says at the window's DPI.
  void SetUpFileList();
  // WM_DPICHANGED: the controls follow the new DPI, and each column keeps the width it has (the
  // user's, maybe), scaled by the change.
  void ChangeDpi(int dpi, const RECT& suggested);
  // The file list asks for the cells it draws: virtual mode keeps 100,000 rows quick.
  void FillCell(NMLVDISPINFOW& cell);

  // The rich edit's library, loaded for as long as the window lives.
  LoadedLibrary richEdit_;
  LaidOutControls controls_;
  EditorPresenter presenter_;
  std::vector<FileRow> rows_;
  // The text of the cell asked for last; the list reads it before it asks for the next one.
  std::wstring cellText_;
};

}  // namespace seedcraft
