#pragma once

#include "gui/win32/main_window.h"

namespace seedcraft {

// The creator's window with its 19 controls, as the program starts it: "Файл" selected, the
// piece size "Авто", the bar at 0, the focus on "Файл".
class CreatorMainWindow : public MainWindow {
 public:
  CreatorMainWindow() = default;
  // False when the window or one of its controls could not be created.
  bool Create();
};

}  // namespace seedcraft
