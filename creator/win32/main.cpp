/*
 * Checks the command line, creates the window, opens a given path and runs the message loop; exit
 * codes are 2 for bad arguments and 1 for a failed window.
 */
#include <windows.h>

#include <string>

#include "creator/creator_messages.h"
#include "creator/creator_presenter.h"
#include "creator/win32/creator_main_window.h"
#include "gui/start_up_arguments.h"
#include "gui/win32/command_line.h"
#include "gui/win32/program_start.h"
#include "gui/win32/win32_dialog_service.h"
#include "gui/win32/win32_ui_loop.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace seedcraft;
  const StartUpArguments startUp = ReadStartUpArguments(ProgramArguments());
  if (startUp.kind == StartUpArguments::Kind::Invalid) {
    WriteStandardError(creator_messages::kUsage);
    return 2;
  }
  const ProgramStart start;
  Win32DialogService dialogs;
  Win32UiLoop loop;
  // Declared last, so it is destroyed first, while the dialogs and loop it refers to still exist.
  CreatorMainWindow window(dialogs, loop);
  if (!window.Create()) {
    CreatorPresenter::ReportWindowFailure(dialogs);
    return 1;
  }
  dialogs.SetOwner(window.hwnd());
  if (startUp.kind == StartUpArguments::Kind::Path) {
    window.presenter().OpenStartUpPath(startUp.path);
  }
  RunMessageLoop(window.hwnd());
  return 0;
}
