#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace seedcraft::testing {

// A fresh folder under the system's temporary folder (or under `base`), removed with everything
// in it. Its texts are UTF-8, as the core's paths are.
class TempDir {
 public:
  TempDir();
  explicit TempDir(const std::filesystem::path& base);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The native path of `relative` ("/" between its parts) inside the folder.
  std::string Path(std::string_view relative = {}) const;
  // Writes `bytes` to `relative`, creating the folders on the way; returns the native path.
  std::string WriteFile(std::string_view relative, std::string_view bytes) const;
  std::string MakeFolder(std::string_view relative) const;

 private:
  std::filesystem::path path_;
};

// Why tests of symbolic links do not run on Windows.
inline constexpr char kNoLinksOnWindows[] =
    "no symbolic links: mingw-w64's std::filesystem makes none, and under Wine 8 "
    "CreateSymbolicLinkW answers success without making one";

// `relative` with each "/" turned into the platform's separator.
std::string NativePath(std::string_view relative);

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace seedcraft::testing
