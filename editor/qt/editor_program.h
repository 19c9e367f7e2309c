#pragma once

#include <string>
#include <vector>

#include "editor/qt/editor_window.h"
#include "gui/qt/qt_dialog_service.h"

namespace seedcraft {

// What torrent_editor runs between making its QApplication and entering the event loop: the
// window with the Qt dialogs, and the command line.
class EditorProgram {
 public:
  EditorProgram();

  // `arguments` without the program's name. Shows the window and, once it is on screen, opens
  // the file named; false, after the usage text on stderr, for a command line it cannot use.
  bool Start(const std::vector<std::string>& arguments);

  EditorWindow& window() { return window_; }

 private:
  QtDialogService dialogs_;
  EditorWindow window_;
};

}  // namespace seedcraft
