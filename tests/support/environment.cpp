/*
 * Sets or removes a variable through one helper that hides the platform's calls; the constructor
 * saves the earlier state and the destructor restores it.
 */
#include "tests/support/environment.h"

#include <stdlib.h>

namespace seedcraft::testing {
namespace {

void Set(const std::string& name, const char* value) {
#ifdef _WIN32
  // An empty value removes the variable on Windows.
  _putenv_s(name.c_str(), value != nullptr ? value : "");
#else
  if (value != nullptr) {
    ::setenv(name.c_str(), value, 1);
  } else {
    ::unsetenv(name.c_str());
  }
#endif
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
  // Copied before Set runs, since changing the variable may invalidate getenv's pointer.
  if (const char* old = std::getenv(name)) previous_ = old;
  Set(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() { Set(name_, previous_ ? previous_->c_str() : nullptr); }

}  // namespace seedcraft::testing
