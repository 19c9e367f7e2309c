/*
 * Reads the arguments, creates the window, opens the path given at start, if there is one, and
 * runs the message loop; exit code 2 means invalid arguments, 1 that the window was not created.
 */
#include <windows.h>

#include "editor/editor_layout.h"
#include "editor/editor_messages.h"
#include "editor/editor_presenter.h"
#include "editor/win32/editor_main_window.h"
#include "gui/start_up_arguments.h"
#include "gui/win32/command_line.h"
#include "gui/win32/program_start.h"
#include "gui/win32/win32_dialog_service.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace seedcraft;
  const StartUpArguments startUp = ReadStartUpArguments(ProgramArguments());
  if (startUp.kind == StartUpArguments::Kind::Invalid) {
    WriteStandardError(editor_messages::kUsage);
    return 2;
  }
  const ProgramStart start;
  Win32DialogService dialogs;
  EditorMainWindow window(dialogs);
  if (!window.Create()) {
    EditorPresenter::ReportWindowFailure(dialogs);
    return 1;
  }
  // The handle exists only after Create; set before the path opens, so that a dialog shown then
  // has its owner.
  dialogs.SetOwner(window.hwnd());
  if (startUp.kind == StartUpArguments::Kind::Path) {
    window.presenter().OpenStartUpPath(startUp.path);
  }
  return RunMessageLoop(window.hwnd(), window.Control(editor_layout::kTrackersBox));
}
