// Runs the creation job with memory running out at a chosen moment, on the job's thread only.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "core/torrent_info.h"
#include "creator/creation_job.h"
#include "tests/support/failing_allocations.h"
#include "tests/support/temp_dir.h"

namespace seedcraft {
namespace {

TEST(CreationJobOutOfMemory, ReportsTheCodeAndKeepsTheOldOutput) {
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
        testing::FailAllocationsFrom(1);
      }
    };
    const bool done = RunCreationJob(job, [&c] {
      if (c.from == From::Clock) {
        testing::FailAllocationsFrom(1);
      }
      return std::int64_t{0};
    });
    testing::FailAllocationsFrom(0);
    EXPECT_FALSE(done) << c.what;
    EXPECT_EQ(job.done, 0) << c.what;
    EXPECT_EQ(job.error, Code(c.error)) << c.what;
    EXPECT_EQ(job.errorFile, "") << c.what;
    EXPECT_EQ(testing::ReadFile(dir.Path("old.torrent")), "old") << c.what;
    // Nothing beside it: the unfinished output went with the failure.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2)
        << c.what;
  }
}

}  // namespace
}  // namespace seedcraft
