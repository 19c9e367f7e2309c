#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace seedcraft::fuzz {

// A folder for the files of one run, on a memory file system where there is one: the writer
// syncs every file it writes, which a disk would make slow. Removed with its files at the end.
class ScratchFolder {
 public:
  // The run's one folder, made on first use.
  static const ScratchFolder& OfThisRun();

  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

  std::string Path(const char* name) const { return (path_ / name).string(); }
  // Puts `data` into the file `name` and answers its path; aborts when it cannot.
  std::string Put(const char* name, const std::uint8_t* data, std::size_t size) const;

 private:
  ScratchFolder();

  std::filesystem::path path_;
};

}  // namespace seedcraft::fuzz
