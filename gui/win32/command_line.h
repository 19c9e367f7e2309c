#pragma once

#include <string>
#include <vector>

namespace seedcraft {

// The program's arguments as UTF-8, without the program's name, split by the system's own rules
// for a command line.
std::vector<std::string> ProgramArguments();

// Writes `text` to the standard error handle the program was started with, if it has one: a
// windowed program has no console, but its error output may be redirected.
void WriteStandardError(const std::string& text);

}  // namespace seedcraft
