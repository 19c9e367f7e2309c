/*
 * Gives a fuzz run one folder of its own, named after the process id, under /dev/shm where that is
 * a directory and under the system's temporary one elsewhere. OfThisRun constructs it at the first
 * call, Put writes inputs into it, and a normal exit destroys it with its contents.
 */
#include "fuzz/scratch_folder.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "fuzz/expect.h"

namespace seedcraft::fuzz {
namespace {

int CurrentProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<int>(::getpid());
#endif
}

}  // namespace

ScratchFolder::ScratchFolder() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  // The process id makes the name fresh: only the run's own process uses the folder.
  path_ = base / ("seedcraft-fuzz-" + std::to_string(CurrentProcessId()));
  // Process ids get reused: a folder left by an aborted run, whose destructor never ran, would
  // make create_directory answer false and abort this run too.
  std::filesystem::remove_all(path_, error);
  if (!std::filesystem::create_directory(path_, error)) {
    std::fprintf(stderr, "cannot create %s\n", path_.string().c_str());
    std::abort();
  }
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::Put(const char* name, const std::uint8_t* data, std::size_t size) const {
  std::string path = Path(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Expect(out.good(), "the input could not be put into a file");
  return path;
}

const ScratchFolder& ScratchFolder::OfThisRun() {
  static const ScratchFolder folder;
  return folder;
}

}  // namespace seedcraft::fuzz
