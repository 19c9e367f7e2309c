#include <QApplication>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "creator/creator_messages.h"
#include "creator/qt/creator_window.h"
#include "gui/qt/application_setup.h"
#include "gui/qt/qt_dialog_service.h"
#include "gui/qt/qt_ui_loop.h"
#include "gui/start_up_arguments.h"

int main(int argc, char* argv[]) {
  // Read before Qt starts, so that a wrong command line gets its answer without a display. Qt's
  // own options are not taken on the command line; its environment variables are.
  const seedcraft::StartUpArguments startUp =
      seedcraft::ReadStartUpArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (startUp.kind == seedcraft::StartUpArguments::Kind::Invalid) {
    std::fputs(seedcraft::creator_messages::kUsage, stderr);
    return 2;
  }
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  seedcraft::SetUpApplication(application);
  seedcraft::SetDesktopIdentity("io.github.seedcraft.TorrentCreator");
  seedcraft::QtDialogService dialogs;
  seedcraft::QtUiLoop loop;

  std::unique_ptr<seedcraft::CreatorWindow> window;
  try {
    window = std::make_unique<seedcraft::CreatorWindow>(dialogs, loop);
  } catch (const std::bad_alloc&) {
    seedcraft::CreatorPresenter::ReportWindowFailure(dialogs);
    return 1;
  }
  dialogs.SetOwner(window.get());
  if (startUp.kind == seedcraft::StartUpArguments::Kind::Path) {
    window->presenter().OpenStartUpPath(startUp.path);
  }
  seedcraft::ShowCentred(*window);
  application.exec();
  return 0;
}
