#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace seedcraft::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The native path of `relative` inside the folder.
  std::string Path(std::string_view relative = {}) const;
  // Writes `bytes` to `relative`, creating the folders on the way; returns the native path.
  std::string WriteFile(std::string_view relative, std::string_view bytes) const;
  std::string MakeFolder(std::string_view relative) const;

 private:
  std::filesystem::path path_;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace seedcraft::testing
