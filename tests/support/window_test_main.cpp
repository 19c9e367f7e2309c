// The main of a window test binary: one QApplication with the programs' font for every test,
// alive until the last window is gone.
#include <gtest/gtest.h>

#include <QApplication>

#include "gui/qt/application_setup.h"

int main(int argc, char* argv[]) {
  ::testing::InitGoogleTest(&argc, argv);
  // Window tests need no display; the build also runs the binary to list its tests.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  seedcraft::SetUpApplication(application);
  return RUN_ALL_TESTS();
}
