// Shows the real editor window with a torrent already chosen, for screenshots of the window:
//   editor_preview FILE.torrent
// Every other dialog is the program's own.
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <cstdio>

#include "editor/editor_window.h"
#include "gui/application_setup.h"
#include "gui/dialogs.h"

namespace {

class PreviewDialogs : public seedcraft::QtDialogs {
 public:
  explicit PreviewDialogs(QString path) : path_(std::move(path)) {}

  FileChoice ChooseFileToOpen(QWidget* owner, const QString& filters) override {
    if (path_.isEmpty()) {
      return QtDialogs::ChooseFileToOpen(owner, filters);
    }
    FileChoice choice;
    choice.path = std::exchange(path_, QString());
    return choice;
  }

 private:
  QString path_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: editor_preview FILE.torrent\n");
    return 2;
  }
  seedcraft::SetUpApplication(application);
  PreviewDialogs dialogs(QString::fromLocal8Bit(argv[1]));
  seedcraft::EditorWindow window(dialogs);
  seedcraft::ShowCentred(window);
  QTimer::singleShot(0, &window, [&window] {
    window.findChild<QPushButton*>(QStringLiteral("browseButton"))->click();
    window.findChild<QTableView*>(QStringLiteral("fileList"))->selectRow(1);
  });
  return application.exec();
}
