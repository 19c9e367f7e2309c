/*
 * Runs the bencode writers through a BufferedOutput into a real file and compares the bytes read
 * back, so the expectations cover both the encoding and the buffering beneath it.
 */
#include "core/bencode_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/platform/files.h"
#include "tests/support/temp_dir.h"

namespace seedcraft {
namespace {

// Flush comes before Close because bytes may still sit in the buffer, and the file is closed
// before it is read. The plain function pointer takes only lambdas without captures.
std::string Written(void (*write)(BufferedOutput&)) {
  testing::TempDir dir;
  platform::OutputFile file;
  EXPECT_TRUE(file.CreateOrTruncate(dir.Path("out")));
  BufferedOutput out(file);
  write(out);
  EXPECT_TRUE(out.Flush());
  EXPECT_TRUE(file.Close());
  return testing::ReadFile(dir.Path("out"));
}

TEST(BencodeWriter, IntegersHaveNoPlusAndNoLeadingZeros) {
  EXPECT_EQ(Written([](BufferedOutput& out) {
              WriteBencodeInteger(out, 0);
              WriteBencodeInteger(out, -5);
              // The lowest value has no positive int64_t counterpart, so negating it to get its
              // digits would overflow.
              WriteBencodeInteger(out, INT64_MIN);
              WriteBencodeInteger(out, 1316510044);
            }),
            "i0ei-5ei-9223372036854775808ei1316510044e");
}

TEST(BencodeWriter, StringPrefixCountsUtf8BytesAndEmptyWritesNothing) {
  EXPECT_EQ(Written([](BufferedOutput& out) {
              WriteBencodeString(out, "a.txt");
              WriteBencodeString(out, "");
              // Five letters of two bytes each give the prefix 10.
              WriteBencodeString(out, "\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0");  // Папка
            }),
            "5:a.txt10:\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0");
}

TEST(BufferedOutput, KeepsOrderAcrossBufferBoundariesAndLargeBlocks) {
  const std::string block(10000, 'x');
  std::string expected = "d" + block;
  for (int i = 0; i < 5000; ++i) expected += 'e';
  EXPECT_EQ(Written([](BufferedOutput& out) {
              out.Put('d');
              out.Write(std::string(10000, 'x'));
              for (int i = 0; i < 5000; ++i) out.Put('e');
            }),
            expected);
}

}  // namespace
}  // namespace seedcraft
