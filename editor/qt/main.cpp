#include <QApplication>
#include <QStringList>
#include <string>
#include <vector>

#include "editor/qt/editor_program.h"
#include "gui/application_setup.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  seedcraft::SetUpApplication(application);
  // Qt has taken its own options out of the list by now.
  std::vector<std::string> arguments;
  for (const QString& argument : QApplication::arguments().mid(1)) {
    arguments.push_back(argument.toStdString());
  }
  seedcraft::EditorProgram program;
  if (!program.Start(arguments)) {
    return 2;
  }
  return application.exec();
}
