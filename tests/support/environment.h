#pragma once

#include <optional>
#include <string>

namespace seedcraft::testing {

// Sets an environment variable of this process for its lifetime and then puts back what was
// there before, also its absence.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace seedcraft::testing
