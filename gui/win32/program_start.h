#pragma once

#include <windows.h>

namespace seedcraft {

// What the window's thread needs before it creates a window, for as long as it runs: the common
// controls registered and COM (OLE) initialised, which the folder browser and the rich edit use.
class ProgramStart {
 public:
  ProgramStart();
  ~ProgramStart();
  ProgramStart(const ProgramStart&) = delete;
  ProgramStart& operator=(const ProgramStart&) = delete;

 private:
  bool oleInitialised_;
};

}  // namespace seedcraft
