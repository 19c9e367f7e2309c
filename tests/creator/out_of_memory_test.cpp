// Runs the creation job with memory running out at a chosen moment, on the job's thread only.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "core/platform/new_file.h"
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

// Memory that runs out as the complete file goes to its place (the temporary file's name is the
// longest block then) fails the run like any failed commit: no exception leaves the worker, and
// the old output stays with nothing beside it.
TEST(CreationJobOutOfMemory, AtTheCommitFailsTheRunAndKeepsTheOldOutput) {
  testing::TempDir dir;
  const std::string folder(150, 'f');
  dir.WriteFile(folder + "/content.bin", "12345");
  const std::string torrent = dir.WriteFile(folder + "/old.torrent", "old");
  CreationJob job;
  ResetCreationJob(job);
  job.contentPath = dir.Path(folder + "/content.bin");
  job.torrentPath = torrent;
  job.progress = [&](const std::string&, float percent) {
    if (percent >= 100.0f) {
      testing::FailAllocationsFrom(torrent.size() + 1);
    }
  };
  const bool done = RunCreationJob(job, [] { return std::int64_t{0}; });
  testing::FailAllocationsFrom(0);
  EXPECT_FALSE(done);
  EXPECT_EQ(job.error, Code(CreateError::CreateFailed));
  EXPECT_EQ(testing::ReadFile(torrent), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path(folder)),
                          std::filesystem::directory_iterator()),
            2);
}

// Whether the commit of a creation's file ran out of memory before or after its rename, its
// answer tells what the target holds, and nothing is left beside it.
TEST(CreationJobOutOfMemory, ACommitAnswersWhatTheTargetHolds) {
  struct NoUnnamedFiles : platform::FileIo {
    bool CreateUnnamed(const std::string&, platform::NewFileAccess, platform::NativeHandle&,
                       platform::FileError& error) override {
      error = platform::FileError::Unsupported;
      return false;
    }
  };
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    testing::TempDir dir;
    const std::string target = dir.WriteFile("t.torrent", "old");
    NoUnnamedFiles noUnnamed;
    platform::FileIo real;
    platform::ScopedFileIo scoped(unnamed ? real : static_cast<platform::FileIo&>(noUnnamed));
    platform::NewFile creation;
    ASSERT_TRUE(creation.Create(target));
    ASSERT_TRUE(creation.file().Write("new", 3));
    testing::FailAllocationsFrom(1);
    const bool committed = creation.Commit();
    testing::FailAllocationsFrom(0);
    EXPECT_EQ(testing::ReadFile(target), committed ? "new" : "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
  }
}

}  // namespace
}  // namespace seedcraft
