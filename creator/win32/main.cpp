#include <windows.h>

#include "creator/win32/creator_main_window.h"
#include "gui/win32/program_start.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const seedcraft::ProgramStart start;
  seedcraft::CreatorMainWindow window;
  if (!window.Create()) return 0;
  return seedcraft::RunMessageLoop(window.hwnd());
}
