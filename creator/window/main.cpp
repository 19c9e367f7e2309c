/*
 * Builds the Qt application, then the creator window, and runs the event loop; if memory runs out
 * while the window is built, a warning box is shown instead.
 */
#include <QApplication>
#include <memory>
#include <new>

#include "creator/window/creator_window.h"
#include "gui/application_setup.h"
#include "gui/dialogs.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  seedcraft::SetUpApplication(application);
  seedcraft::QtDialogs dialogs;

  // Declared after the application and the dialogs, so it is destroyed before both.
  std::unique_ptr<seedcraft::CreatorWindow> window;
  try {
    window = std::make_unique<seedcraft::CreatorWindow>(dialogs);
  } catch (const std::bad_alloc&) {
    dialogs.ShowMessage(nullptr, QString(), QStringLiteral("Ошмбка при создании окна"),
                        seedcraft::Dialogs::Icon::Warning);
    return 0;
  }
  seedcraft::ShowCentred(*window);
  application.exec();
  return 0;
}
