/*
 * Creates and sets up a QApplication on the first call and returns that same object on every later
 * one.
 */
#include "tests/support/test_application.h"

#include <QApplication>

#include "gui/application_setup.h"

namespace seedcraft::testing {
namespace {

// QApplication keeps referring to its argument count and list, so they are globals that outlive
// the constructor call.
int argumentCount = 1;
char programName[] = "seedcraft-window-test";
char* arguments[] = {programName, nullptr};

struct Application {
  Application() : application(argumentCount, arguments) { SetUpApplication(application); }
  QApplication application;
};

}  // namespace

QApplication& TestApplication() {
  static Application instance;
  return instance.application;
}

}  // namespace seedcraft::testing
