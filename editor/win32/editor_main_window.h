#pragma once

#include "gui/win32/loaded_library.h"
#include "gui/win32/main_window.h"

namespace seedcraft {

// The editor's window with its 27 controls, as the program starts it: every field empty, the
// focus on "...".
class EditorMainWindow : public MainWindow {
 public:
  EditorMainWindow() = default;
  // False when the window or one of its controls could not be created.
  bool Create();

 private:
  // The rich edit's library, loaded for as long as the window lives.
  LoadedLibrary richEdit_;
};

}  // namespace seedcraft
