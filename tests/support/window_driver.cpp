#include "tests/support/window_driver.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace seedcraft::testing {

const ControlLayout& ControlByRole(const WindowLayout& window, const char* role) {
  for (const ControlLayout& control : window.controls) {
    if (std::strcmp(control.role, role) == 0) {
      return control;
    }
  }
  // A scenario that names a control the window lacks is itself broken: no later check of it
  // could mean anything.
  std::cerr << "no control with the role " << role << " in " << window.caption << '\n';
  std::abort();
}

std::string RoleOfId(const WindowLayout& window, int id) {
  for (const ControlLayout& control : window.controls) {
    if (control.id == id) {
      return control.role;
    }
  }
  return {};
}

}  // namespace seedcraft::testing
