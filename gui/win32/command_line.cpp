/*
 * Reads the process's command line as UTF-8 arguments and writes raw bytes to its standard error
 * handle.
 */
#include "gui/win32/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "core/platform/wide_text.h"

namespace seedcraft {
namespace {

// CommandLineToArgvW returns one block for the array and its strings, so a single LocalFree
// releases both.
struct LocalDeleter {
  void operator()(wchar_t** memory) const { LocalFree(memory); }
};

}  // namespace

std::vector<std::string> ProgramArguments() {
  int count = 0;
  const std::unique_ptr<wchar_t*, LocalDeleter> arguments(
      CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<std::string> result;
  // Entry 0 is the program's name. A failed split leaves a null pointer and gives an empty result.
  for (int i = 1; arguments && i < count; ++i) {
    result.push_back(platform::Utf8FromWide(arguments.get()[i]));
  }
  return result;
}

void WriteStandardError(const std::string& text) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace seedcraft
