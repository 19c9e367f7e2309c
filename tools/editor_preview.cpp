// Shows the real editor window with a torrent opened and its second file selected, for
// screenshots of the window:
//   editor_preview FILE.torrent
#include <QApplication>
#include <QTableView>
#include <QTimer>
#include <cstdio>

#include "editor/qt/editor_window.h"
#include "gui/application_setup.h"
#include "gui/qt/qt_dialog_service.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: editor_preview FILE.torrent\n");
    return 2;
  }
  seedcraft::SetUpApplication(application);
  seedcraft::QtDialogService dialogs;
  seedcraft::EditorWindow window(dialogs);
  dialogs.SetOwner(&window);
  seedcraft::ShowCentred(window);
  const std::string path = QString::fromLocal8Bit(argv[1]).toStdString();
  QTimer::singleShot(0, &window, [&window, path] {
    window.presenter().Open(path);
    window.findChild<QTableView*>(QStringLiteral("fileList"))->selectRow(1);
  });
  return application.exec();
}
