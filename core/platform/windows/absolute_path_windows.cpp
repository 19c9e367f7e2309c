#include "core/platform/absolute_path.h"

#include "core/platform/windows/system_path.h"

namespace seedcraft::platform {

std::string AbsolutePath(const std::string& path) {
  std::wstring full = FullPathName(WideFromUtf8(path));
  if (full.empty()) {
    return path;
  }
  // A folder is named without its closing separator, as a chooser names it; a drive's root keeps
  // it, since "C:" alone names the drive's current folder.
  if (full.size() > 1 && full.back() == L'\\' && full[full.size() - 2] != L':') {
    full.pop_back();
  }
  return Utf8FromWide(full);
}

}  // namespace seedcraft::platform
