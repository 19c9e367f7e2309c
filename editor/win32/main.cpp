#include <windows.h>

#include "editor/win32/editor_main_window.h"
#include "gui/win32/program_start.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const seedcraft::ProgramStart start;
  seedcraft::EditorMainWindow window;
  if (!window.Create()) return 0;
  return seedcraft::RunMessageLoop(window.hwnd());
}
