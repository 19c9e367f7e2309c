#include <QApplication>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "editor/editor_messages.h"
#include "editor/qt/editor_program.h"
#include "gui/qt/application_setup.h"
#include "gui/qt/qt_dialog_service.h"
#include "gui/start_up_arguments.h"

int main(int argc, char* argv[]) {
  // Read before Qt starts, so that a wrong command line gets its answer without a display. Qt's
  // own options are not taken on the command line; its environment variables are.
  const seedcraft::StartUpArguments startUp =
      seedcraft::ReadStartUpArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (startUp.kind == seedcraft::StartUpArguments::Kind::Invalid) {
    std::fputs(seedcraft::editor_messages::kUsage, stderr);
    return 2;
  }
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  seedcraft::SetUpApplication(application);
  seedcraft::SetDesktopIdentity("io.github.seedcraft.TorrentEditor");
  std::unique_ptr<seedcraft::EditorProgram> program;
  try {
    program = std::make_unique<seedcraft::EditorProgram>();
  } catch (const std::bad_alloc&) {
    seedcraft::QtDialogService dialogs;
    seedcraft::EditorPresenter::ReportWindowFailure(dialogs);
    return 1;
  }
  program->Start(startUp);
  return application.exec();
}
