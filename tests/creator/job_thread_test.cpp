/*
 * Runs JobThread on a fake UI loop with real files in a temporary folder, once to a normal end and
 * once with the worker stuck in a read. Both tests fill the record from NewJob before Start, then
 * run the loop until the state they need is reached. The first reads the outcome after Forget; the
 * second aborts, destroys the thread object and the loop, and only then releases the read.
 */
#include "creator/job_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "core/platform/files.h"
#include "tests/creator/support/blocking_file_io.h"
#include "tests/creator/support/fake_ui_loop.h"
#include "tests/creator/support/folder_names.h"
#include "tests/creator/support/process_threads.h"
#include "tests/support/temp_dir.h"

namespace seedcraft {
namespace {

using testing::BlockingFileIo;
using testing::FakeUiLoop;
using testing::TempDir;

// A failed ASSERT returns from this helper alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
// stop the test as well.
void WaitUntilHeld(FakeUiLoop& loop, const BlockingFileIo& io) {
  loop.RunUntil([&] { return io.held(); });
  ASSERT_TRUE(io.held());
}

// 100000 bytes in pieces of 16384 make seven pieces, the last of 1696 bytes.
void FillFileJob(CreationJob& job, const TempDir& dir) {
  job.contentPath = dir.WriteFile("content.bin", std::string(100000, 'c'));
  job.torrentPath = dir.Path("out.torrent");
  job.createdBy = "Seedcraft 2.0";
  job.pieceLength = 16384;
}

TEST(JobThread, AJobEndsWithItsOutcomeInTheRecordAndAFreshRecordIsEmpty) {
  TempDir dir;
  FakeUiLoop loop;
  int changes = 0;
  JobThread thread(loop, [&](const ProgressFilter::Change&) { ++changes; });
  FillFileJob(thread.NewJob(), dir);
  ASSERT_TRUE(thread.Start());
  EXPECT_TRUE(thread.IsSet());
  loop.RunUntil([&] { return thread.HasEnded(); });
  thread.Forget();
  EXPECT_FALSE(thread.IsSet());
  EXPECT_FALSE(thread.HasEnded());
  // Forget drops the thread but keeps the record, so the outcome is still readable until NewJob.
  EXPECT_EQ(thread.job().done, 1);
  EXPECT_EQ(thread.job().error, 0);
  EXPECT_GT(changes, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.Path("out.torrent")));

  const CreationJob& next = thread.NewJob();
  EXPECT_EQ(next.done, 0);
  EXPECT_TRUE(next.torrentPath.empty());
}

// The window and its loop may be long gone when a worker that was given up on returns: it must
// touch neither, and its late progress goes nowhere.
TEST(JobThread, AWorkerGivenUpOnOutlivesTheWindow) {
  // Counted before the worker starts, so that returning to this number proves it has ended.
  const std::size_t threads = testing::ProcessThreadCount();
  TempDir dir;
  BlockingFileIo io(BlockingFileIo::Blocked::Reads);
  platform::ScopedFileIo blocked(io);
  auto loop = std::make_unique<FakeUiLoop>();
  loop->LetTimeRun(true);
  std::atomic<int> changesAfterAbort{0};
  bool aborted = false;
  auto thread = std::make_unique<JobThread>(*loop, [&](const ProgressFilter::Change&) {
    if (aborted) {
      ++changesAfterAbort;
    }
  });
  FillFileJob(thread->NewJob(), dir);
  ASSERT_TRUE(thread->Start());
  ASSERT_NO_FATAL_FAILURE(WaitUntilHeld(*loop, io));
  EXPECT_FALSE(thread->Abort()) << "the worker did not stop";
  // Set only after Abort returns: changes delivered while it waits are allowed.
  aborted = true;
  EXPECT_FALSE(thread->IsSet());
  EXPECT_EQ(testing::NamesBesideAStuckWorker(dir.path(), "out.torrent"),
            std::set<std::string>{"content.bin"})
      << "the unfinished file is gone";
  // The thread object holds the loop it was given, so it goes first.
  thread.reset();
  loop.reset();

  io.Release();
  ASSERT_TRUE(io.WaitForCloses(2));
  EXPECT_EQ(changesAfterAbort.load(), 0);
  EXPECT_EQ(testing::NamesIn(dir.path()), std::set<std::string>{"content.bin"});
  EXPECT_TRUE(testing::WaitForProcessThreadCount(threads)) << "the worker ends once let go";
}

}  // namespace
}  // namespace seedcraft
