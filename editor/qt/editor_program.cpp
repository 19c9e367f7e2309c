#include "editor/qt/editor_program.h"

#include <QTimer>

#include "gui/qt/application_setup.h"

namespace seedcraft {

EditorProgram::EditorProgram() : window_(dialogs_) { dialogs_.SetOwner(&window_); }

void EditorProgram::Start(const StartUpArguments& startUp) {
  ShowCentred(window_);
  if (startUp.kind == StartUpArguments::Kind::Path) {
    // A failed load's box needs the window on screen to sit on.
    QTimer::singleShot(0, &window_,
                       [this, file = startUp.path] { window_.presenter().OpenStartUpPath(file); });
  }
}

}  // namespace seedcraft
