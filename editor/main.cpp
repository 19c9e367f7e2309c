/*
 * Runs the editor; the dialogs are declared before the window that takes them, so they are
 * destroyed after it.
 */
#include <QApplication>

#include "editor/editor_window.h"
#include "gui/application_setup.h"
#include "gui/dialogs.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  seedcraft::SetUpApplication(application);
  seedcraft::QtDialogs dialogs;
  seedcraft::EditorWindow window(dialogs);
  seedcraft::ShowCentred(window);
  return application.exec();
}
