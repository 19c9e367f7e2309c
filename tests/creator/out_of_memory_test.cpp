// Runs the creation job with memory running out at a chosen moment. The allocation functions of
// this test binary fail on request, on the thread that asked for it only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "core/torrent_info.h"
#include "creator/creation_job.h"
#include "tests/support/temp_dir.h"

namespace {

thread_local bool allocationsFail = false;

void* Allocate(std::size_t size) {
  if (allocationsFail) {
    return nullptr;
  }
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size) {
  if (void* memory = Allocate(size)) {
    return memory;
  }
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace seedcraft {
namespace {

TEST(CreationJobOutOfMemory, ReportsTheCodeAndLeavesNoFile) {
  enum class From { FirstProgressCall, Clock, ScanStart };
  struct Case {
    const char* what;
    bool isFolder;
    From from;
    CreateError error;
  };
  const Case cases[] = {
      {"no memory for the digest buffer", false, From::FirstProgressCall,
       CreateError::NoMemoryForHash},
      {"no memory for the file's entry", false, From::Clock, CreateError::ListAddFailed},
      {"no memory after the header", true, From::Clock, CreateError::ListAddFailed},
      {"no memory for the scan", true, From::ScanStart, CreateError::ListAddFailed},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    dir.WriteFile("content/a-name-longer-than-any-short-string.bin", "12345");
    dir.WriteFile("old.torrent", "old");
    CreationJob job;
    ResetCreationJob(job);
    job.isFolder = c.isFolder ? 1 : 0;
    job.contentPath = c.isFolder ? dir.Path("content")
                                 : dir.Path("content/a-name-longer-than-any-short-string.bin");
    job.torrentPath = dir.Path("old.torrent");
    job.progress = [&c](const std::string& text, float) {
      if (c.from == From::FirstProgressCall || (c.from == From::ScanStart && !text.empty())) {
        allocationsFail = true;
      }
    };
    const bool done = RunCreationJob(job, [&c] {
      if (c.from == From::Clock) {
        allocationsFail = true;
      }
      return std::int64_t{0};
    });
    allocationsFail = false;
    EXPECT_FALSE(done) << c.what;
    EXPECT_EQ(job.done, 0) << c.what;
    EXPECT_EQ(job.error, Code(c.error)) << c.what;
    EXPECT_EQ(job.errorFile, "") << c.what;
    // Before the output is opened it stays as it was; after, it is deleted.
    if (c.from == From::FirstProgressCall) {
      EXPECT_EQ(testing::ReadFile(dir.Path("old.torrent")), "old") << c.what;
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir.Path("old.torrent"))) << c.what;
    }
  }
}

}  // namespace
}  // namespace seedcraft
