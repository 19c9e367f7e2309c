#pragma once

#include "editor/qt/editor_window.h"
#include "gui/qt/qt_dialog_service.h"
#include "gui/start_up_arguments.h"

namespace seedcraft {

// What torrent_editor runs between making its QApplication and entering the event loop: the
// window with the Qt dialogs, and the command line.
class EditorProgram {
 public:
  EditorProgram();

  // Shows the window and, once it is on screen, opens the file the command line names.
  void Start(const StartUpArguments& startUp);

  EditorWindow& window() { return window_; }

 private:
  QtDialogService dialogs_;
  EditorWindow window_;
};

}  // namespace seedcraft
