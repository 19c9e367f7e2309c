#include "editor/qt/editor_program.h"

#include <QTimer>
#include <cstdio>

#include "editor/editor_messages.h"
#include "editor/editor_startup.h"
#include "gui/application_setup.h"

namespace seedcraft {

EditorProgram::EditorProgram() : window_(dialogs_) { dialogs_.SetOwner(&window_); }

bool EditorProgram::Start(const std::vector<std::string>& arguments) {
  const EditorStartup startup = ReadEditorArguments(arguments);
  if (!startup.usable) {
    std::fputs(editor_messages::kUsage, stderr);
    return false;
  }
  ShowCentred(window_);
  if (startup.file) {
    // A failed load's box needs the window on screen to sit on.
    QTimer::singleShot(0, &window_, [this, file = *startup.file] { window_.presenter().Open(file); });
  }
  return true;
}

}  // namespace seedcraft
