/*
 * Puts a FailingFileIo under the output file to count the writes and fail a chosen one, then
 * checks that count and the file's content.
 */
#include "core/buffered_output.h"

#include <gtest/gtest.h>

#include <string>

#include "core/platform/files.h"
#include "tests/support/failing_file_io.h"
#include "tests/support/temp_dir.h"

namespace seedcraft {
namespace {

using testing::FailingFileIo;
using testing::FailurePlan;

// After the first failed write nothing more reaches the file, and the failure is still there
// for the caller's one check at the end.
TEST(BufferedOutput, FirstFailureSticksAndStopsFurtherWrites) {
  testing::TempDir dir;
  FailingFileIo io(FailurePlan{.failWrite = 1});
  platform::ScopedFileIo scoped(io);
  platform::OutputFile file;
  ASSERT_TRUE(file.CreateOrTruncate(dir.Path("out")));
  BufferedOutput out(file);
  // A full buffer's worth forces a write at once, so ok() is already false before Flush.
  out.Write(std::string(BufferedOutput::kBufferSize, 'a'));
  EXPECT_FALSE(out.ok());
  for (int i = 0; i < 3 * 4096; ++i) out.Put('b');
  out.Write(std::string(10000, 'c'));
  EXPECT_FALSE(out.Flush());
  // The failed attempt is itself counted; the 12288 single bytes and the 10000-byte block add
  // none.
  EXPECT_EQ(io.writes(), 1);
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(testing::ReadFile(dir.Path("out")), "");
}

TEST(BufferedOutput, FillsWholeBlocksBeforeWriting) {
  testing::TempDir dir;
  FailingFileIo io(FailurePlan{});
  platform::ScopedFileIo scoped(io);
  platform::OutputFile file;
  ASSERT_TRUE(file.CreateOrTruncate(dir.Path("out")));
  BufferedOutput out(file);
  std::string expected;
  for (int i = 0; i < 3 * 4096 + 5; ++i) {
    // 4096 is no multiple of 26, so the second block starts at 'o' and swapped blocks would show.
    const char byte = static_cast<char>('a' + i % 26);
    if (i % 3 == 0) {
      out.Put(byte);
    } else {
      out.Write(&byte, 1);
    }
    expected += byte;
  }
  // Of 12293 bytes, three blocks of 4096 are out; the last 5 wait for Flush, which makes the
  // fourth write.
  EXPECT_EQ(io.writes(), 3);
  EXPECT_TRUE(out.Flush());
  EXPECT_EQ(io.writes(), 4);
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(testing::ReadFile(dir.Path("out")), expected);
}

}  // namespace
}  // namespace seedcraft
