/*
 * Writes torrent records, made in code or loaded from hand-written bencode, and compares the
 * bytes, the folder's contents and the record's error code with what is expected. The first tables
 * change a few fields of one small example record; a file layer that fails according to a plan
 * then brings about the errors on the way to disk. The later tests load a file, perhaps edit the
 * record, save it and load it again, to show when the info dictionary goes back byte for byte and
 * when it is composed anew. The expected strings build on one another, so their order in the file
 * matters.
 */
#include "core/torrent_writer.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <filesystem>
#include <new>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/hex_text.h"
#include "core/platform/files.h"
#include "core/platform/temporary_file.h"
#include "core/sha1.h"
#include "core/torrent_loader.h"
#include "core/utf8_path.h"
#include "tests/support/environment.h"
#include "tests/support/failing_file_io.h"
#include "tests/support/temp_dir.h"

namespace {
// Stands outside the project's namespace because a replacement for operator new[] has to be a
// global function and reads this flag. It affects the whole program, so a test that sets it must
// clear it before doing anything else.
bool failNothrowArrays = false;
}  // namespace

// The writer's work buffer is its only nothrow array allocation; this lets a test refuse it.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  // Null is how a nothrow allocation reports failure, so the caller sees the same thing as when
  // memory has really run out.
  if (failNothrowArrays) {
    return nullptr;
  }
  // Forwarding to the ordinary array form lets the ordinary delete[] release the memory. The
  // exception must be caught here: letting it leave a noexcept function would end the program.
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}

namespace seedcraft {
namespace {

using testing::FailingFileIo;
using testing::FailurePlan;
using testing::NativePath;
using testing::ReadFile;
using testing::TempDir;
using namespace std::string_literals;

// Expects two digits for each byte of the hash, 40 in all. It runs while the constants below are
// initialized, before a test has started.
PieceHash HashFromHex(const char* hex) {
  PieceHash hash;
  EXPECT_TRUE(FromHex(hex, hash.bytes.data(), hash.bytes.size()));
  return hash;
}

// SHA-1 of the five bytes "hello" (sha1sum).
const PieceHash kHelloHash = HashFromHex("aaf4c61ddcc5e8a2dabede0f3b482cd9aea9434d");
// Bytes that a text writer would mangle: a zero, "e", ":" and high bytes.
const PieceHash kAwkwardHash = HashFromHex("00653a0aff80d0c0656500003a3a6c64696520ff");

// The length is passed along because a hash may contain zero bytes, as kAwkwardHash does; a string
// made from the pointer alone would stop at the first one.
std::string Raw(const PieceHash& hash) {
  return std::string(reinterpret_cast<const char*>(hash.bytes.data()), hash.bytes.size());
}

// The creator's single-file example: a 5-byte a.txt, no trackers, no comment.
TorrentInfo Example() {
  // Five bytes in pieces of 65536 need one hash, so the record is consistent as it stands. A test
  // that changes the lengths has to change the hashes with them. The total length is left unset,
  // and the writer does without it.
  TorrentInfo record;
  record.createdBy = "Seedcraft 2.0";
  record.creationDate = 1316510044;
  record.info.files = {{.length = 5, .path = {"a.txt"}}};
  record.info.pieceLength = 65536;
  record.info.pieces = {kHelloHash};
  return record;
}

// Holds the "info" key together with its value, so it can be pasted into a top-level dictionary as
// one pair. It reads kHelloHash during initialization, which runs from top to bottom within a
// file, and therefore has to stay below it.
const std::string kExampleInfo =
    "4:infod6:lengthi5e4:name5:a.txt12:piece lengthi65536e6:pieces20:" + Raw(kHelloHash) + "e";
// Kept apart from the encoding and the info because the sorted keys leave gaps around it:
// "announce" and "comment" come before "created by", while "publisher" comes after "info".
const std::string kExampleHead = "10:created by13:Seedcraft 2.013:creation datei1316510044e";
const std::string kExample = "d" + kExampleHead + "8:encoding5:UTF-8" + kExampleInfo + "e";

// Turns a change into an expression, so that a table entry can hold its finished record. The
// change gets the example by reference and its return value is ignored.
template <typename Change>
TorrentInfo ExampleWith(Change change) {
  TorrentInfo record = Example();
  change(record);
  return record;
}

// Shows whether a temporary file was left behind or a target was created by mistake. Collecting
// into a set makes the comparison independent of the order in which the system lists the folder;
// subfolders are not entered.
std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(PathFromUtf8(folder))) {
    names.insert(Utf8FromPath(entry.path().filename()));
  }
  return names;
}

// Permission bits, owners and FIFOs are POSIX's; Windows keeps a file's security and attributes
// through its replacement call instead.
#ifndef _WIN32
unsigned Permissions(const std::string& path) {
  // The word "struct" is needed because the function stat hides the type of the same name.
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  // The mask keeps the nine permission bits and drops the file type, which shares the same field.
  return info.st_mode & 0777;
}

// The umask belongs to the whole process, so it has to be put back even when an assertion leaves
// the test early. The system call sets the new mask and returns the former one, which is why a
// single call in the constructor does both jobs.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};
#endif

// The name is both the suffix of the generated test and what PrintTo shows, so it may contain only
// letters, digits and underscores.
struct LayoutCase {
  const char* name;
  TorrentInfo record;
  std::string expected;
};

// Every case table prints its cases by name.
template <typename Case>
  requires requires(const Case& c) { c.name; }
// GoogleTest finds this through the namespace of the case types, so it must stay in the same one.
// Without it a failing case would be printed as the raw bytes of its structure.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Runs each record twice, once to a file and once to memory, so the two ways out of the writer are
// held to the same expected bytes.
class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, WritesExactBytes) {
  TempDir dir;
  // A longer old file must not leave a tail behind the new bytes.
  const std::string path = dir.WriteFile("out.torrent", std::string(10000, 'x'));
  // A copy, since the writer takes a record it can change: it stores an error code there when
  // memory runs out.
  TorrentInfo record = GetParam().record;
  ASSERT_TRUE(WriteTorrent(path, record));
  EXPECT_EQ(ReadFile(path), GetParam().expected);
  EXPECT_EQ(record.error, 0);
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"out.torrent"});
}

// The same bytes without a file: what tests and fuzz targets compare.
TEST_P(Layout, ComposesTheSameBytesInMemory) {
  TorrentInfo record = GetParam().record;
  // Shows that the text is replaced and not appended to.
  std::string bytes = "left over";
  ASSERT_TRUE(ComposeTorrent(record, bytes));
  EXPECT_EQ(bytes, GetParam().expected);
}

// The expected strings are written out as literals wherever a case departs from the example, so
// that a mistake in the writer cannot repeat itself in the expectation. Keys appear in byte order
// at both levels, and the encoding is UTF-8 in each of them.
INSTANTIATE_TEST_SUITE_P(
    TorrentWriter, Layout,
    ::testing::Values(
        LayoutCase{.name = "CreatorExample", .record = Example(), .expected = kExample},
        LayoutCase{.name = "OneTrackerIsWrittenInBothKeys",
                   .record = ExampleWith([](TorrentInfo& r) {
                     // With the one URL in both fields, both keys are written. The case with the
                     // optional texts sets the main tracker alone and gets no list key.
                     r.announce = "http://t/a";
                     r.announceList = {"http://t/a"};
                   }),
                   .expected = "d8:announce10:http://t/a13:announce-listll10:http://t/aee" +
                               kExampleHead + "8:encoding5:UTF-8" + kExampleInfo + "e"},
        LayoutCase{.name = "TrackersGoIntoOneTierWithoutEmptyUrls",
                   .record = ExampleWith([](TorrentInfo& r) {
                     r.announceList = {"udp://b:80", "", "http://c", "udp://b:80"};
                   }),
                   .expected = "d13:announce-listll10:udp://b:808:http://c10:udp://b:80ee" +
                               kExampleHead + "8:encoding5:UTF-8" + kExampleInfo + "e"},
        LayoutCase{.name = "EveryOptionalTextInSortedKeyOrder",
                   .record = ExampleWith([](TorrentInfo& r) {
                     r.announce = "http://t/a";
                     // Six letters of two bytes each: the prefix counts bytes, hence
                     // "7:comment12:".
                     r.comment = "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82";  // Привет
                     r.publisher = "Pub";
                     r.publisherUrl = "http://p/";
                   }),
                   .expected = "d8:announce10:http://t/a7:comment12:"
                               "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82" +
                               kExampleHead + "8:encoding5:UTF-8" + kExampleInfo +
                               "9:publisher3:Pub13:publisher-url9:http://p/e"},
        LayoutCase{.name = "EmptyTextsLeaveOutTheirKeysAndNumbersKeepTheirSign",
                   .record = ExampleWith([](TorrentInfo& r) {
                     // An empty text drops its key, but a number is written whatever its value.
                     // The record's UTF-16 encoding has no influence on the output, and a private
                     // value of 2 counts as not private, because just 1 sets the flag.
                     r.createdBy.clear();
                     r.creationDate = -86400;
                     r.encoding = TextEncoding::Utf16;
                     r.isPrivate = 2;
                   }),
                   .expected = "d13:creation datei-86400e8:encoding5:UTF-8" + kExampleInfo + "e"},
        LayoutCase{
            .name = "PrivateFlagAndTwoPieces",
            .record = ExampleWith([](TorrentInfo& r) {
              // Zero is a date like others and is written as "i0e". The file of 70000 bytes runs
              // over the first piece of 65536 and so needs a second hash, which makes 40 bytes.
              r.creationDate = 0;
              r.isPrivate = 1;
              r.info.files.front().length = 70000;
              r.info.pieces = {kHelloHash, kAwkwardHash};
            }),
            .expected = "d10:created by13:Seedcraft 2.013:creation datei0e8:encoding5:UTF-8"
                        "4:infod6:lengthi70000e4:name5:a.txt12:piece lengthi65536e6:pieces40:" +
                        Raw(kHelloHash) + Raw(kAwkwardHash) + "7:privatei1eee"},
        LayoutCase{
            .name = "MultiFileWithNestedPathsAndByteCountedPrefixes",
            .record = ExampleWith([](TorrentInfo& r) {
              // The second length does not fit 32 bits. Together the files have 70,000,000,003
              // bytes, a little over 65 pieces of 2^30, so 66 hashes and 1320 bytes are needed.
              // The empty part in the middle of the path is left out, which gives "sub" followed
              // by "b.bin".
              r.multiFile = 1;
              r.info.name = "\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0";  // Папка
              r.info.files = {{.length = 3, .path = {"a.txt"}},
                              {.length = 70000000000, .path = {"sub", "", "b.bin"}}};
              r.info.pieceLength = 1 << 30;
              r.info.pieces.assign(66, kAwkwardHash);
            }),
            .expected = "d" + kExampleHead +
                        "8:encoding5:UTF-84:infod5:filesld6:lengthi3e4:pathl5:a.txteed6:length"
                        "i70000000000e4:pathl3:sub5:b.bineee4:name10:"
                        "\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0"
                        "12:piece lengthi1073741824e6:pieces1320:" +
                        [] {
                          // The lambda is called on the spot, to build the repeated hashes inside
                          // the expression.
                          std::string all;
                          for (int i = 0; i < 66; ++i) all += Raw(kAwkwardHash);
                          return all;
                        }() +
                        "ee"},
        LayoutCase{.name = "AnyOtherMultiFileValueWritesTheFirstFileAlone",
                   .record = ExampleWith([](TorrentInfo& r) {
                     // Just the value 1 selects the folder layout. With 2 the folder name, the
                     // second file and the further path parts are ignored, and what remains is the
                     // plain example.
                     r.multiFile = 2;
                     r.info.name = "ignored";
                     r.info.files = {{.length = 5, .path = {"a.txt", "dropped"}},
                                     {.length = 9, .path = {"b.txt"}}};
                   }),
                   .expected = kExample}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// The thousands of short strings and numbers must be gathered in a buffer instead of being written
// one by one. The empty plan lets the file calls through and serves for counting the writes.
TEST(TorrentWriter, ManySmallTokensReachTheFileInFullBlocks) {
  TempDir dir;
  TorrentInfo record = Example();
  record.multiFile = 1;
  record.info.name = "many";
  for (int i = 0; i < 3000; ++i) {
    // The example's own file of 5 bytes stays in front. The lengths 0 to 2999 add 4,498,500 bytes
    // to it, which needs 69 pieces: 68 full ones and a part.
    record.info.files.push_back({.length = i, .path = {"d", std::to_string(i)}});
  }
  // 4,498,505 bytes in pieces of 65536.
  record.info.pieces.assign(69, kHelloHash);
  FailingFileIo io(FailurePlan{});
  {
    platform::ScopedFileIo scoped(io);
    ASSERT_TRUE(WriteTorrent(dir.Path("out.torrent"), record));
  }
  const auto size = static_cast<int>(ReadFile(dir.Path("out.torrent")).size());
  EXPECT_GT(size, 3 * 4096);
  // Rounds up to whole blocks of 4096: a size of 10000 would allow (10000 + 4095) / 4096 = 3
  // writes. One partly filled block before the end would raise the count and fail the test.
  EXPECT_EQ(io.writes(), (size + 4095) / 4096);
}

// A write may take fewer bytes than it was given without being an error. The writer has to go on
// from the first byte not taken; starting the block again or giving up would show in the compared
// bytes.
TEST(TorrentWriter, ShortWritesAreCarriedOnToTheEnd) {
  TempDir dir;
  TorrentInfo record = Example();
  FailingFileIo io(FailurePlan{.writeLimit = 7});
  platform::ScopedFileIo scoped(io);
  ASSERT_TRUE(WriteTorrent(dir.Path("out.torrent"), record));
  EXPECT_EQ(ReadFile(dir.Path("out.torrent")), kExample);
}

struct RefusalCase {
  const char* name;
  TorrentInfo record;
};

// Its two tests ask for the same refusal from the file writer and from the in-memory one, as both
// have to judge a record alike.
class Refusal : public ::testing::TestWithParam<RefusalCase> {};

// Nothing is touched: an old file keeps its bytes and a missing one is not created.
TEST_P(Refusal, LeavesEveryFileAlone) {
  TempDir dir;
  const std::string old = dir.WriteFile("old.torrent", "old bytes");
  TorrentInfo record = GetParam().record;
  // A code from an earlier load, set to show that a refusal leaves the field alone. A fresh record
  // would have 0 there and could not tell "kept" from "cleared".
  record.error = Code(LoadError::BadStructure);
  EXPECT_FALSE(WriteTorrent(old, record));
  EXPECT_FALSE(WriteTorrent(dir.Path("new.torrent"), record));
  EXPECT_EQ(ReadFile(old), "old bytes");
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"old.torrent"});
  EXPECT_EQ(record.error, Code(LoadError::BadStructure));
}

// The output is emptied even though nothing was composed, so a caller who overlooks the answer
// does not find older bytes in it.
TEST_P(Refusal, ComposesNothing) {
  TorrentInfo record = GetParam().record;
  std::string bytes = "left over";
  EXPECT_FALSE(ComposeTorrent(record, bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_EQ(record.error, 0);
}

// The cases start from a record that can be written, so the refusal is due to what the lambda
// takes away. A path that is missing and a path with one empty part are both refused, because
// empty parts are dropped and neither leaves a name.
INSTANTIATE_TEST_SUITE_P(
    TorrentWriter, Refusal,
    ::testing::Values(
        RefusalCase{"NoPieceHashes", ExampleWith([](TorrentInfo& r) { r.info.pieces.clear(); })},
        RefusalCase{"SingleFileWithoutFile",
                    ExampleWith([](TorrentInfo& r) { r.info.files.clear(); })},
        RefusalCase{"SingleFileWithoutName",
                    ExampleWith([](TorrentInfo& r) { r.info.files.front().path.clear(); })},
        RefusalCase{"SingleFileWithEmptyName",
                    ExampleWith([](TorrentInfo& r) { r.info.files.front().path = {""}; })},
        RefusalCase{"MultiFileWithEmptyName", ExampleWith([](TorrentInfo& r) {
                      r.multiFile = 1;
                      r.info.name.clear();
                    })},
        // Neither "files" nor "name" would be written, and no torrent without files loads.
        RefusalCase{"MultiFileWithoutFiles", ExampleWith([](TorrentInfo& r) {
                      r.multiFile = 1;
                      r.info.name = "Folder";
                      r.info.files.clear();
                    })}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// Unlike a refused record, this failure does leave a code in the record. The old file survives
// because the buffer is obtained before the target is touched.
TEST(TorrentWriter, NoMemoryForTheWorkBufferLeavesItsCodeAndTouchesNothing) {
  TempDir dir;
  const std::string old = dir.WriteFile("old.torrent", "old bytes");
  TorrentInfo record = Example();
  // The flag is up for this one call, and the answer is stored and checked later: an assertion in
  // between could allocate or leave the test with the flag still set.
  failNothrowArrays = true;
  const bool written = WriteTorrent(old, record);
  failNothrowArrays = false;
  EXPECT_FALSE(written);
  EXPECT_EQ(record.error, Code(CreateError::NoMemoryForHash));
  EXPECT_EQ(ReadFile(old), "old bytes");
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"old.torrent"});
}

// The numbers in a plan count the writes from 1, so failWrite = 2 lets the first block through and
// fails on the second.
struct IoFailureCase {
  const char* name;
  FailurePlan plan;
};

class IoFailure : public ::testing::TestWithParam<IoFailureCase> {};

// A record of 300 pieces needs two blocks, so a late write can fail too.
TEST_P(IoFailure, AnswersFalseAndLeavesTheOldFileAsItWas) {
  TempDir dir;
  const std::string old = dir.WriteFile("old.torrent", "old bytes");
  TorrentInfo record = ExampleWith([](TorrentInfo& r) {
    // 300 hashes take 6000 bytes and the other keys little more than a hundred, so the output lies
    // between one block of 4096 and two. The file's length is raised as well, so that the hashes
    // still fit it.
    r.info.files.front().length = 300 * 65536;
    r.info.pieces.assign(300, kAwkwardHash);
  });
  for (const std::string& path : {old, dir.Path("new.torrent")}) {
    // Made anew for each path, so that the count of writes starts again and the planned failure
    // hits both.
    FailingFileIo io(GetParam().plan);
    platform::ScopedFileIo scoped(io);
    EXPECT_FALSE(WriteTorrent(path, record)) << path;
  }
  EXPECT_EQ(ReadFile(old), "old bytes");
  // Neither a half-written temporary file nor the new target may remain, whichever step failed.
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"old.torrent"});
  // The answer false is the one sign of a failed file operation; the record gets no code for it.
  EXPECT_EQ(record.error, 0);
}

// Together the plans cover the route of a normal save: write the blocks to a file beside the
// target, flush it, close it and rename it over the old one. The old file stays whole because the
// rename comes last.
INSTANTIATE_TEST_SUITE_P(TorrentWriter, IoFailure,
                         ::testing::Values(IoFailureCase{"FirstWrite", {.failWrite = 1}},
                                           IoFailureCase{"LastWrite", {.failWrite = 2}},
                                           IoFailureCase{"Sync", {.failSync = true}},
                                           IoFailureCase{"Close", {.failClose = true}},
                                           IoFailureCase{"Rename", {.failRename = true}}),
                         [](const ::testing::TestParamInfo<IoFailureCase>& info) {
                           return info.param.name;
                         });

// The last field is the answer expected from the writer, as this table mixes success with failure.
struct InPlaceCase {
  const char* name;
  FailurePlan plan;
  bool written;
};

class InPlace : public ::testing::TestWithParam<InPlaceCase> {};

// Where the folder takes no new file, the target is rewritten where it is, and every failure
// on the way is still reported.
TEST_P(InPlace, RewritesTheTargetWhereNoFileCanBeCreatedBesideIt) {
  TempDir dir;
  const std::string old = dir.WriteFile("old.torrent", "old bytes");
#ifndef _WIN32
  ::chmod(old.c_str(), 0604);
#endif
  TorrentInfo record = Example();
  // The table's plan is copied and extended here, so that each case takes the route without a file
  // beside the target and a case names just its additional failure.
  FailurePlan plan = GetParam().plan;
  plan.failCreateNew = true;
  FailingFileIo io(plan);
  platform::ScopedFileIo scoped(io);
  EXPECT_EQ(WriteTorrent(old, record), GetParam().written);
  // After a failure the content is left unchecked: bytes rewritten in place have no untouched copy
  // to fall back on, unlike a save that ends in a rename.
  if (GetParam().written) {
    EXPECT_EQ(ReadFile(old), kExample);
  }
#ifndef _WIN32
  // 0604 is an unusual mode, so it would hardly come about by default. It must survive a failed
  // rewrite too.
  EXPECT_EQ(Permissions(old), 0604u);
#endif
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"old.torrent"});
}

INSTANTIATE_TEST_SUITE_P(TorrentWriter, InPlace,
                         ::testing::Values(InPlaceCase{"Succeeds", {}, true},
                                           InPlaceCase{"FailedWrite", {.failWrite = 1}, false},
                                           InPlaceCase{"FailedSync", {.failSync = true}, false},
                                           InPlaceCase{"FailedClose", {.failClose = true}, false}),
                         [](const ::testing::TestParamInfo<InPlaceCase>& info) {
                           return info.param.name;
                         });

#ifndef _WIN32
TEST(TorrentWriter, KeepsTheOldFilesPermissionBitsAndGivesANewOneTheUsualOnes) {
  TempDir dir;
  // Mask 027 takes away the group's write bit and everything for others. A file newly created with
  // 0666 ends up as 0640, which the last line expects.
  ScopedUmask mask(027);
  TorrentInfo record = Example();
  // Under this mask a replacement file would lose bits of 0666 unless they are set explicitly
  // afterwards, and it would have too many for 0600. The two cases therefore catch a writer that
  // relies on defaults in either direction.
  for (const unsigned bits : {0666u, 0600u, 0444u}) {
    const std::string path = dir.WriteFile("old.torrent", "old bytes");
    ASSERT_EQ(::chmod(path.c_str(), bits), 0);
    if (::access(path.c_str(), W_OK) != 0) {
      continue;  // a read-only file is refused unless the caller may write it anyway (root)
    }
    ASSERT_TRUE(WriteTorrent(path, record)) << std::oct << bits;
    EXPECT_EQ(Permissions(path), bits);
    EXPECT_EQ(ReadFile(path), kExample);
    // Removed so that the next round creates the file anew and does not have to write to one whose
    // mode may forbid it.
    std::filesystem::remove(path);
  }
  ASSERT_TRUE(WriteTorrent(dir.Path("new.torrent"), record));
  EXPECT_EQ(Permissions(dir.Path("new.torrent")), 0640u);
}

TEST(TorrentWriter, KeepsTheOldFilesOwnerWhereAllowed) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root may give a file to another user";
  }
  TempDir dir;
  const std::string path = dir.WriteFile("old.torrent", "old bytes");
  // The system accepts numeric ids that belong to no account, so none has to be set up. A save
  // that replaces the file by a new one would otherwise leave it to root.
  ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
  TorrentInfo record = Example();
  ASSERT_TRUE(WriteTorrent(path, record));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 8765u);
}

#endif

// A rename onto the link's own path would replace the link by a regular file and leave the real
// one outdated. The writer must therefore find the link's target first and do its work there.
TEST(TorrentWriter, WritesThroughASymbolicLinkAndKeepsTheLink) {
#ifdef _WIN32
  GTEST_SKIP() << testing::kNoLinksOnWindows;
#endif
  TempDir dir;
  const std::string real = dir.WriteFile("store/real.torrent", "old bytes");
  dir.MakeFolder("links");
  const std::string link = dir.Path("links/link.torrent");
  // A relative target is resolved from the folder of the link and not from the working directory,
  // so the writer must do the same to arrive in "store".
  std::filesystem::create_symlink("../store/real.torrent", link);
  TorrentInfo record = Example();
  ASSERT_TRUE(WriteTorrent(link, record));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(real), kExample);
  EXPECT_EQ(Listing(dir.Path("store")), std::set<std::string>{"real.torrent"});
  EXPECT_EQ(Listing(dir.Path("links")), std::set<std::string>{"link.torrent"});
}

#ifndef _WIN32
// A pipe must be written to directly, as a rename would put a regular file in its place and the
// reader would receive nothing.
TEST(TorrentWriter, WritesIntoAFifoWhereItIs) {
  TempDir dir;
  const std::string fifo = dir.Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The reader is opened first and without blocking. Opening for reading then returns at once
  // although nobody writes yet, and the writer in turn finds a reader, where otherwise its open
  // could wait forever in this single thread.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  TorrentInfo record = Example();
  EXPECT_TRUE(WriteTorrent(fifo, record));
  std::string got(4096, '\0');
  // One read is enough: the example is far smaller than this buffer and has been written in full
  // before the read begins. The bytes stay in the pipe after the writer closes, as long as the
  // reading end is open.
  const ssize_t size = ::read(reader, got.data(), got.size());
  ::close(reader);
  ASSERT_GT(size, 0);
  got.resize(static_cast<std::size_t>(size));
  EXPECT_EQ(got, kExample);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"pipe"});
}

#endif

TEST(TorrentWriter, FailsForAFolderOrAMissingFolderAndKeepsTheErrorCode) {
  TempDir dir;
  const std::string folder = dir.MakeFolder("folder.torrent");
  TorrentInfo record = Example();
  record.error = Code(LoadError::ReadFailed);
  // Three targets that cannot become a file: a folder, a name in a folder that does not exist, and
  // an empty path. The writer must not create the missing folder, which the final listing
  // confirms.
  for (const std::string& path : {folder, dir.Path("missing/out.torrent"), std::string()}) {
    EXPECT_FALSE(WriteTorrent(path, record)) << path;
  }
  EXPECT_EQ(record.error, Code(LoadError::ReadFailed));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"folder.torrent"});
}

// sameInfoHash tells whether the info dictionary is expected back unchanged. The hash is taken
// over its exact bytes, so even a respelled number makes it a different torrent.
struct RoundTripCase {
  const char* name;
  std::string loaded;
  std::string written;
  bool sameInfoHash;
};

// The variable is set when the fixture is built, before the test body loads its file. The ANSI
// code page is determined once for a run, so the setting has to be in place before the first use.
class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {
 private:
  // ANSI texts are read in the code page of the user's language; "C" names Windows-1252.
  testing::ScopedEnvironment locale_{"LC_ALL", "C"};
};

// The written bytes are compared first and then loaded again, so the expected text itself is shown
// to be a valid torrent. The lists are equal after the second load because the main tracker has
// already been merged and is not added twice.
TEST_P(RoundTrip, LoadedFileIsWrittenInTheWritersLayout) {
  TempDir dir;
  const std::string source = dir.WriteFile("in.torrent", GetParam().loaded);
  TorrentInfo loaded;
  ASSERT_TRUE(LoadTorrent(source, loaded));
  ASSERT_TRUE(WriteTorrent(dir.Path("out.torrent"), loaded));
  EXPECT_EQ(ReadFile(dir.Path("out.torrent")), GetParam().written);
  TorrentInfo reloaded;
  ASSERT_TRUE(LoadTorrent(dir.Path("out.torrent"), reloaded));
  EXPECT_EQ(reloaded.infoHash == loaded.infoHash, GetParam().sameInfoHash);
  EXPECT_EQ(reloaded.announceList, loaded.announceList);
  EXPECT_EQ(reloaded.comment, loaded.comment);
  EXPECT_EQ(reloaded.info.totalLength, loaded.info.totalLength);
}

// A v2 root hash has 32 bytes, where a v1 piece hash has 20. A plain letter serves as filler,
// since these tests supply no content to check it against.
const std::string kRoot(32, 'r');
// A v1+v2 info dictionary of one file, as libtorrent 2.0 makes it, and its piece layers.
const std::string kHybridInfo =
    "d9:file treed5:a.txtd0:d6:lengthi5e11:pieces root32:" + kRoot +
    "eee6:lengthi5e12:meta versioni2e4:name5:a.txt12:piece lengthi16384e6:pieces20:" +
    Raw(kAwkwardHash) + "6:source3:xyze";
// Maps the root hash of a file to its layer of hashes. It belongs beside the info dictionary in
// the top level, and so takes no part in the info hash.
const std::string kPieceLayers = "d32:" + kRoot + "32:" + std::string(32, 'h') + "e";

// Includes the "info" key, unlike kHybridInfo, which is the bare dictionary. The cases add the key
// themselves where they use the latter.
const std::string kSmallInfo =
    "4:infod6:lengthi5e4:name5:a.txt12:piece lengthi16384e6:pieces20:" + Raw(kAwkwardHash) + "e";

// Two rules run through the cases. Top-level keys with a field are written from the record,
// sorted, with "creation date" as 0 where the file had none. The info dictionary goes back as its
// original bytes where possible; where it is composed anew, sameInfoHash is false. In the case
// with pairs dropped, "I5E" has capital markers, "03:" a leading zero and the dictionary has "z"
// before "y", so just the list under "c" stays. Tiers [B, C] and [D] with main tracker A become
// the single tier [A, B, C, D].
INSTANTIATE_TEST_SUITE_P(
    TorrentWriter, RoundTrip,
    ::testing::Values(
        RoundTripCase{
            .name = "OwnLayoutComesBackByteForByte",
            .loaded = "d8:announce8:http://a13:announce-listll8:http://a8:http://bee"
                      "7:comment2:hi10:created by13:Seedcraft 2.013:creation datei1316510044e"
                      "8:encoding5:UTF-84:infod5:filesld6:lengthi3e4:pathl1:x1:yeed6:lengthi5e"
                      "4:pathl1:zeee4:name3:dir12:piece lengthi16384e6:pieces20:" +
                      Raw(kAwkwardHash) + "7:privatei1ee9:publisher1:P13:publisher-url8:http://pe",
            .written = "d8:announce8:http://a13:announce-listll8:http://a8:http://bee"
                       "7:comment2:hi10:created by13:Seedcraft 2.013:creation datei1316510044e"
                       "8:encoding5:UTF-84:infod5:filesld6:lengthi3e4:pathl1:x1:yeed6:lengthi5e"
                       "4:pathl1:zeee4:name3:dir12:piece lengthi16384e6:pieces20:" +
                       Raw(kAwkwardHash) + "7:privatei1ee9:publisher1:P13:publisher-url8:http://pe",
            .sameInfoHash = true},
        RoundTripCase{.name = "TiersBecomeOneWithTheMainTrackerFirst",
                      .loaded = "d8:announce1:A13:announce-listll1:B1:Cel1:Dee" + kSmallInfo + "e",
                      .written = "d8:announce1:A13:announce-listll1:A1:B1:C1:Dee13:creation datei0e"
                                 "8:encoding5:UTF-8" +
                                 kSmallInfo + "e",
                      .sameInfoHash = true},
        RoundTripCase{
            .name = "LenientSpellingsAreWrittenPlainly",
            .loaded = "D7:COMMENT002:hi4:infoD6:LENGTHI005E4:NAME5:a.txt12:PIECE LENGTH"
                      "i16384e6:PIECES20:" +
                      Raw(kAwkwardHash) + "EE",
            .written = "d7:comment2:hi13:creation datei0e8:encoding5:UTF-8" + kSmallInfo + "e",
            .sameInfoHash = false},
        RoundTripCase{
            .name = "KeysWithoutAFieldAreKeptInTheirSortedPlaces",
            .loaded = "d8:url-listl8:http://ue4:infod6:lengthi5e4:name5:a.txt"
                      "12:piece lengthi16384e6:pieces20:" +
                      Raw(kAwkwardHash) + "6:source3:xyzee",
            .written = "d13:creation datei0e8:encoding5:UTF-84:infod6:lengthi5e4:name5:a.txt"
                       "12:piece lengthi16384e6:pieces20:" +
                       Raw(kAwkwardHash) + "6:source3:xyze8:url-listl8:http://uee",
            .sameInfoHash = true},
        RoundTripCase{.name = "Utf16TextsAreWrittenInUtf8",
                      .loaded = "d" + kSmallInfo + "8:encoding7:unicode14:c\0o\0m\0m\0e\0n\0t\0"s +
                                "4:\x1f\x04\x40\x04"s + "e",
                      .written = "d7:comment4:\xd0\x9f\xd1\x80"
                                 "13:creation datei0e8:encoding5:UTF-8" +
                                 kSmallInfo + "e",
                      .sameInfoHash = true},
        RoundTripCase{.name = "AnsiTextsAreWrittenInUtf8",
                      .loaded = "d8:encoding4:ansi7:comment4:caf\xe9" + kSmallInfo + "e",
                      .written = "d7:comment5:caf\xc3\xa9"
                                 "13:creation datei0e8:encoding5:UTF-8" +
                                 kSmallInfo + "e",
                      .sameInfoHash = true},
        RoundTripCase{.name = "AHybridKeepsItsInfoAndPieceLayersWithTheKeysSorted",
                      .loaded = "d12:piece layers" + kPieceLayers + "8:url-listl8:http://ue4:info" +
                                kHybridInfo + "7:comment2:hie",
                      .written = "d7:comment2:hi13:creation datei0e8:encoding5:UTF-84:info" +
                                 kHybridInfo + "12:piece layers" + kPieceLayers +
                                 "8:url-listl8:http://uee",
                      .sameInfoHash = true},
        // As clients read it.
        RoundTripCase{.name = "ARepeatedKeyKeepsItsFirstValue",
                      .loaded = "d1:xi1e" + kSmallInfo + "1:xi2ee",
                      .written = "d13:creation datei0e8:encoding5:UTF-8" + kSmallInfo + "1:xi1ee",
                      .sameInfoHash = true},
        RoundTripCase{.name = "PairsNotInStrictBencodeAreDropped",
                      .loaded = "d1:aI5E1:b03:abc1:cl1:ae1:dd1:zi1e1:yi2ee" + kSmallInfo + "e",
                      .written = "d1:cl1:ae13:creation datei0e8:encoding5:UTF-8" + kSmallInfo + "e",
                      .sameInfoHash = true},
        RoundTripCase{
            .name = "Utf8SpellingsOfTheTextsGiveWayToTheFields",
            .loaded = "d7:comment2:hi13:comment.utf-83:old" + kSmallInfo + "e",
            .written = "d7:comment2:hi13:creation datei0e8:encoding5:UTF-8" + kSmallInfo + "e",
            .sameInfoHash = true},
        RoundTripCase{
            .name = "PrivateZeroStaysInTheInfo",
            .loaded = "d4:infod6:lengthi5e4:name5:a.txt12:piece lengthi16384e6:pieces20:" +
                      Raw(kAwkwardHash) + "7:privatei0eee",
            .written = "d13:creation datei0e8:encoding5:UTF-8"
                       "4:infod6:lengthi5e4:name5:a.txt12:piece lengthi16384e6:pieces20:" +
                       Raw(kAwkwardHash) + "7:privatei0eee",
            .sameInfoHash = true},
        // Bytes the writer did not compose keep their order and their spelling, where every
        // client reads them.
        RoundTripCase{
            .name = "AnInfoWithItsKeysOutOfOrderGoesBackAsItStands",
            .loaded = "d4:infod4:name5:a.txt6:lengthi5e12:piece lengthi16384e6:pieces20:" +
                      Raw(kAwkwardHash) + "6:source3:xyzee",
            .written = "d13:creation datei0e8:encoding5:UTF-8"
                       "4:infod4:name5:a.txt6:lengthi5e12:piece lengthi16384e6:pieces20:" +
                       Raw(kAwkwardHash) + "6:source3:xyzee",
            .sameInfoHash = true},
        RoundTripCase{
            .name = "AnInfoWithLeadingZerosAndARepeatedKeyGoesBackAsItStands",
            .loaded = "d4:infod6:lengthi005e4:name5:a.txt12:piece lengthi16384e6:pieces020:" +
                      Raw(kAwkwardHash) + "6:source1:x6:source1:yee",
            .written = "d13:creation datei0e8:encoding5:UTF-8"
                       "4:infod6:lengthi005e4:name5:a.txt12:piece lengthi16384e6:pieces020:" +
                       Raw(kAwkwardHash) + "6:source1:x6:source1:yee",
            .sameInfoHash = true},
        RoundTripCase{
            .name = "AnAnsiFileKeepsAnInfoOfAsciiTextsAndItsPairsOfUtf8Bytes",
            .loaded = "d8:encoding4:ansi8:url-listl8:http://ue1:x1:\xe9" + kSmallInfo + "e",
            .written = "d13:creation datei0e8:encoding5:UTF-8" + kSmallInfo +
                       "8:url-listl8:http://uee",
            .sameInfoHash = true},
        // The info of an ANSI file with other texts is written anew in UTF-8, with the pairs of
        // the info and the files that no field stands for where their bytes are UTF-8; the v2
        // keys and piece layers do not fit the new v1 dictionary.
        RoundTripCase{.name = "ARebuiltInfoKeepsThePairsWithoutAFieldThatAreUtf8",
                      .loaded = "d8:encoding4:ansi4:infod9:file treed1:xd0:d6:lengthi5eeee"
                                "5:filesld4:attr1:x6:lengthi5e4:pathl1:\xe9"
                                "e4:sha11:\xe9"
                                "e"
                                "d4:attr1:p6:lengthi16379e4:pathl4:.pad5:16379eee"
                                "12:meta versioni2e4:name3:t\xe9"
                                "p12:piece lengthi16384e6:pieces20:" +
                                Raw(kAwkwardHash) +
                                "6:source3:xyz5:x-bin1:\xe9"
                                "e12:piece layers" +
                                kPieceLayers + "8:url-listl8:http://uee",
                      .written = "d13:creation datei0e8:encoding5:UTF-8"
                                 "4:infod5:filesld4:attr1:x6:lengthi5e4:pathl2:\xc3\xa9"
                                 "ee"
                                 "d4:attr1:p6:lengthi16379e4:pathl4:.pad5:16379eee"
                                 "4:name4:t\xc3\xa9"
                                 "p12:piece lengthi16384e6:pieces20:" +
                                 Raw(kAwkwardHash) + "6:source3:xyze8:url-listl8:http://uee",
                      .sameInfoHash = false}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

// Gives the hash in the text form that a loaded record shows. The argument must be the whole info
// value from its "d" to its "e", without the key in front.
std::string Sha1Hex(std::string_view bytes) {
  return ToHex(Sha1(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// The two files of the report that a save changed: the lenient reading applied keys from outside
// the info dictionary, and the save wrote the dictionary anew from what it had read.
TEST(TorrentWriter, KeysReadFromOutsideTheInfoLeaveItAsItStands) {
  const std::string publicInfo =
      "d6:lengthi20000e4:name1:c12:piece lengthi16384e6:pieces40:" + Raw(kHelloHash) +
      Raw(kAwkwardHash) + "e";
  // The file is 5 bytes long. In the second case the lenient reading also picks up the length of 1
  // in the dictionary "a" as a file that has no path, and a save from the fields would have to
  // deal with that file.
  const std::string folderInfo =
      "d5:filesld6:lengthi5e4:pathl1:feee4:name3:top"
      "12:piece lengthi16384e6:pieces20:" +
      Raw(kAwkwardHash) + "e";
  struct Case {
    const char* name;
    std::string loaded;
    std::string written;
  };
  // The expected files lack the other dictionaries "x" and "a", whose keys the lenient reading
  // took for the torrent's own. The info itself is expected back byte for byte.
  const Case cases[] = {
      {"a private flag in another dictionary", "d4:info" + publicInfo + "1:xd7:privatei1eee",
       "d13:creation datei0e8:encoding5:UTF-84:info" + publicInfo + "e"},
      {"a length in another dictionary, a file without a path to the lenient reading",
       "d1:ad6:lengthi1ee8:announce10:http://a/x4:info" + folderInfo + "e",
       "d8:announce10:http://a/x13:announce-listll10:http://a/xee13:creation datei0e"
       "8:encoding5:UTF-84:info" +
           folderInfo + "e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TorrentInfo record;
    ASSERT_TRUE(LoadTorrent(dir.WriteFile("t.torrent", c.loaded), record));
    ASSERT_TRUE(WriteTorrent(dir.Path("t.torrent"), record));
    EXPECT_EQ(ReadFile(dir.Path("t.torrent")), c.written);
    TorrentInfo reloaded;
    ASSERT_TRUE(LoadTorrent(dir.Path("t.torrent"), reloaded));
    // An unchanged hash is the point of the test: with another one the saved file would name a
    // different torrent.
    EXPECT_EQ(reloaded.infoHash, record.infoHash);
  }
}

// The four closing letters end the dictionary of the hash, the one of the file "a.txt", the folder
// "a" and the tree itself. There is no "d" for the info in front, as HybridFolderInfo adds that.
const std::string kFileTree =
    "9:file treed1:ad5:a.txtd0:d6:lengthi5e11:pieces root32:" + kRoot + "eeee";
// A v1+v2 folder as libtorrent makes one, with a pad file, the "source" of a private tracker and
// a name in its UTF-8 spelling too.
std::string HybridFolderInfo(std::string_view name, std::string_view privatePair) {
  // size() counts bytes, so a name in Cyrillic gets the right prefix as well.
  const std::string named = std::to_string(name.size()) + ":" + std::string(name);
  // The pad file fills the first piece, 5 + 16379 = 16384, so that "b.txt" starts a new one and
  // two hashes are needed. The private pair is pasted between "pieces" and "source", its sorted
  // place, and may be empty. The name appears under two keys, and a rename has to change both.
  return "d" + kFileTree +
         "5:filesld6:lengthi5e4:pathl5:a.txteed4:attr1:p6:lengthi16379e"
         "4:pathl4:.pad5:16379eed6:lengthi3e4:pathl5:b.txteee12:meta versioni2e4:name" +
         named + "10:name.utf-8" + named + "12:piece lengthi16384e6:pieces40:" + Raw(kAwkwardHash) +
         Raw(kHelloHash) + std::string(privatePair) + "6:source3:xyze";
}

// An edit of the root folder or the private flag changes that value in the loaded dictionary and
// nothing else; the piece layers, which hash the files, still fit it.
TEST(TorrentWriter, EditsOfTheNameOrThePrivateFlagChangeOnlyThatValue) {
  const std::string papka = "\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0";  // Папка
  struct Case {
    const char* name;
    std::string loadedPrivate;
    // A plain function pointer accepts lambdas without captures, so the renaming cases spell out
    // the bytes of papka again instead of using the variable.
    void (*edit)(TorrentInfo&);
    std::string writtenInfo;
  };
  // What counts as an edit is the difference from the loaded value at the time of saving, so
  // checking and unchecking the flag leaves the info alone. Setting the flag adds the pair or
  // turns its 0 into 1, and clearing it removes the pair and does not write a 0.
  const Case cases[] = {
      {"a comment", "", [](TorrentInfo& r) { r.comment = "new"; }, HybridFolderInfo("dir", "")},
      {"private checked and unchecked again", "",
       [](TorrentInfo& r) {
         r.isPrivate = 1;
         r.isPrivate = 0;
       },
       HybridFolderInfo("dir", "")},
      {"private checked", "", [](TorrentInfo& r) { r.isPrivate = 1; },
       HybridFolderInfo("dir", "7:privatei1e")},
      {"private checked where it was 0", "7:privatei0e", [](TorrentInfo& r) { r.isPrivate = 1; },
       HybridFolderInfo("dir", "7:privatei1e")},
      {"private unchecked", "7:privatei1e", [](TorrentInfo& r) { r.isPrivate = 0; },
       HybridFolderInfo("dir", "")},
      {"renamed", "",
       [](TorrentInfo& r) { r.info.name = "\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0"; },
       HybridFolderInfo(papka, "")},
      {"renamed and private", "7:privatei0e",
       [](TorrentInfo& r) {
         r.info.name = "\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0";
         r.isPrivate = 1;
       },
       HybridFolderInfo(papka, "7:privatei1e")},
      // The other fields of the info dictionary are no edits: a loaded record writes them as
      // they were loaded.
      {"a file's path in the record", "",
       [](TorrentInfo& r) { r.info.files.front().path = {"other.txt"}; },
       HybridFolderInfo("dir", "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string loaded = "d7:comment2:hi4:info" + HybridFolderInfo("dir", c.loadedPrivate) +
                               "12:piece layers" + kPieceLayers + "8:url-listl8:http://uee";
    TorrentInfo record;
    ASSERT_TRUE(LoadTorrent(dir.WriteFile("t.torrent", loaded), record));
    c.edit(record);
    ASSERT_TRUE(WriteTorrent(dir.Path("t.torrent"), record));
    const std::string written = ReadFile(dir.Path("t.torrent"));
    // The search text runs from the info through the piece layers to the URL list, so it proves
    // their order and that nothing stands between them. What comes before depends on the edited
    // comment and is left out.
    EXPECT_NE(written.find("4:info" + c.writtenInfo + "12:piece layers" + kPieceLayers +
                           "8:url-listl8:http://uee"),
              std::string::npos)
        << written;
    TorrentInfo reloaded;
    ASSERT_TRUE(LoadTorrent(dir.Path("t.torrent"), reloaded));
    // Computed from the expected bytes and not taken from the first load, since an edit of the
    // info is meant to give a new hash.
    EXPECT_EQ(reloaded.infoHash, Sha1Hex(c.writtenInfo));
    EXPECT_EQ(reloaded.isPrivate, record.isPrivate);
    EXPECT_EQ(reloaded.info.name, record.info.name);
  }
}

// A name key where there was none goes into its sorted place; an info out of order takes it
// before the first key that sorts after it.
TEST(TorrentWriter, ANameOrPrivateKeyGoesInBeforeTheFirstKeyThatSortsAfterIt) {
  struct Case {
    const char* name;
    std::string info;
    std::string edited;
  };
  const std::string pieces = "6:pieces20:" + Raw(kAwkwardHash);
  // In the first case the new name goes between "files" and "piece length", and the name inside
  // the file's dictionary is left as it is. In the second, "private" is compared with the keys
  // from the front: "files" sorts before it and "z" after it, so the pair goes before "z",
  // although "name" and "pieces" follow later. The name that exists is changed where it stands.
  const Case cases[] = {
      // The lenient reading takes the folder's name from the file's dictionary.
      {"no name key in the info",
       "d5:filesld6:lengthi5e4:pathl1:fe4:name1:zee12:piece lengthi16384e" + pieces + "e",
       "d5:filesld6:lengthi5e4:pathl1:fe4:name1:zee4:name3:new12:piece lengthi16384e" + pieces +
           "7:privatei1ee"},
      {"keys out of order",
       "d5:filesld6:lengthi5e4:pathl1:feee1:z0:4:name1:t12:piece lengthi16384e" + pieces + "e",
       "d5:filesld6:lengthi5e4:pathl1:feee7:privatei1e1:z0:4:name3:new12:piece lengthi16384e" +
           pieces + "e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TorrentInfo record;
    ASSERT_TRUE(LoadTorrent(dir.WriteFile("t.torrent", "d4:info" + c.info + "e"), record));
    record.info.name = "new";
    record.isPrivate = 1;
    ASSERT_TRUE(WriteTorrent(dir.Path("t.torrent"), record));
    EXPECT_EQ(ReadFile(dir.Path("t.torrent")),
              "d13:creation datei0e8:encoding5:UTF-84:info" + c.edited + "e");
  }
}

// A kept info is judged by the file that is written, not by what the lenient reading made of it:
// a name it read as empty (a text that stops at its first zero byte, a folder named only in the
// spelling that clients prefer) goes back as it stood, with any edit but a new empty name.
TEST(TorrentWriter, AKeptInfoWhoseNameReadsAsEmptyIsSaved) {
  const std::string pieces = "12:piece lengthi16384e6:pieces20:" + Raw(kAwkwardHash);
  struct Case {
    const char* name;
    std::string info;
    void (*edit)(TorrentInfo&);
    std::string writtenInfo;  // where it is not the loaded one
  };
  // The suffix "s" keeps the zero byte, where an ordinary literal would be cut off there. The name
  // is two bytes long but reads as empty.
  const std::string zeroName = "d6:lengthi5e4:name2:\0a"s + pieces + "e";
  // The literal is split after \xe9 because a hex escape takes in all hex digits that follow, and
  // the "a" of "ame" is one. The key of four bytes looks like "name" but is another one, so
  // "name.utf-8" is the sole source of the folder's name.
  const std::string utf8Only =
      "d5:filesld6:lengthi5e4:pathl1:feee4:\xe9"
      "ame1:x"
      "10:name.utf-83:top" +
      pieces + "e";
  // The byte 0xe9 sorts after "private", so the new pair is put before that odd key. A rename
  // changes the value of "name.utf-8" and does not add a "name" key.
  const Case cases[] = {
      {"a file name from a zero byte on", zeroName, [](TorrentInfo&) {}, ""},
      {"a file name from a zero byte on, with a comment", zeroName,
       [](TorrentInfo& r) { r.comment = "new"; }, ""},
      {"a file name from a zero byte on, made private", zeroName,
       [](TorrentInfo& r) { r.isPrivate = 1; },
       "d6:lengthi5e4:name2:\0a"s + pieces + "7:privatei1ee"},
      {"a folder named only in UTF-8", utf8Only, [](TorrentInfo&) {}, ""},
      {"a folder named only in UTF-8, made private", utf8Only,
       [](TorrentInfo& r) { r.isPrivate = 1; },
       "d5:filesld6:lengthi5e4:pathl1:feee7:privatei1e4:\xe9"
       "ame1:x10:name.utf-83:top" +
           pieces + "e"},
      {"a folder named only in UTF-8, renamed", utf8Only,
       [](TorrentInfo& r) { r.info.name = "new"; },
       "d5:filesld6:lengthi5e4:pathl1:feee4:\xe9"
       "ame1:x10:name.utf-83:new" +
           pieces + "e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TorrentInfo record;
    ASSERT_TRUE(LoadTorrent(dir.WriteFile("t.torrent", "d4:info" + c.info + "e"), record));
    c.edit(record);
    ASSERT_TRUE(WriteTorrent(dir.Path("t.torrent"), record));
    // An empty entry in the table means that the loaded info is expected back unchanged.
    const std::string writtenInfo = c.writtenInfo.empty() ? c.info : c.writtenInfo;
    const std::string written = ReadFile(dir.Path("t.torrent"));
    EXPECT_NE(written.find("4:info" + writtenInfo + "e"), std::string::npos) << written;
    TorrentInfo reloaded;
    ASSERT_TRUE(LoadTorrent(dir.Path("t.torrent"), reloaded));
    EXPECT_EQ(reloaded.infoHash, Sha1Hex(writtenInfo));
  }
  // A new name that no client takes, or for a folder that clients read as a single file (the
  // lenient reading takes the "files" marker in any letter case).
  const std::pair<std::string, std::string> refused[] = {
      {"d4:infod5:filesld6:lengthi5e4:pathl1:feee4:name3:top" + pieces + "ee", ""},
      {"d4:infod5:FILESle6:lengthi5e4:pathl1:fe4:name5:a.txt" + pieces + "ee", "new"},
  };
  for (const auto& [loaded, name] : refused) {
    SCOPED_TRACE(loaded);
    TempDir dir;
    const std::string path = dir.WriteFile("t.torrent", loaded);
    TorrentInfo record;
    ASSERT_TRUE(LoadTorrent(path, record));
    // Makes sure that the lenient reading took both files for folders. Otherwise the second one
    // would not test a rename of a folder at all.
    ASSERT_EQ(record.multiFile, 1);
    record.info.name = name;
    EXPECT_FALSE(WriteTorrent(path, record));
    EXPECT_EQ(ReadFile(path), loaded);
  }
}

// The lenient reading shows the hash of the last info dictionary anywhere; a save keeps the one
// that clients read, the first top-level one under "info" spelt so, and writes no other.
TEST(TorrentWriter, KeepsTheInfoThatClientsReadAmongSeveral) {
  // The two dictionaries differ in their hashes and their private flag, so the loaded hash and the
  // written bytes tell clearly which one was used.
  const std::string first =
      "d6:lengthi5e4:name5:first12:piece lengthi16384e6:pieces20:" + Raw(kAwkwardHash) + "e";
  // Without a file of its own: two would not make a single-file torrent.
  const std::string second =
      "d12:piece lengthi16384e6:pieces20:" + Raw(kHelloHash) + "7:privatei1ee";
  struct Case {
    const char* name;
    std::string loaded;
    // The info whose hash the loaded record shows. It is the last one in the file and may differ
    // from the one that is saved.
    std::string shown;
  };
  const Case cases[] = {
      {"a repeated info key", "d4:info" + first + "4:info" + second + "e", second},
      {"an info in another letter case before it", "d4:INFO" + second + "4:info" + first + "e",
       first},
      {"an info in another letter case after it", "d4:info" + first + "4:Info" + second + "e",
       second},
      {"an info nested in another dictionary", "d4:info" + first + "1:xd4:info" + second + "ee",
       second},
      // Clients read the first value of a file alone.
      {"an info in a second top-level dictionary", "d4:info" + first + "ed4:info" + second + "e",
       second},
      {"pairs in a second top-level dictionary",
       "d4:info" + first + "ed8:url-listl8:http://xe1:xd4:info" + second + "ee", second},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TorrentInfo record;
    ASSERT_TRUE(LoadTorrent(dir.WriteFile("t.torrent", c.loaded), record));
    EXPECT_EQ(record.infoHash, Sha1Hex(c.shown));
    ASSERT_TRUE(WriteTorrent(dir.Path("t.torrent"), record));
    // One result for all cases: the first dictionary, without the flag read from the second and
    // without pairs from a second top-level dictionary.
    EXPECT_EQ(ReadFile(dir.Path("t.torrent")),
              "d13:creation datei0e8:encoding5:UTF-84:info" + first + "e");
  }
}

// The info goes back as clients read it, also where the lenient reading takes it otherwise.
TEST(TorrentWriter, KeepsAnInfoThatTheWalkReadsOtherwise) {
  const std::string pieces = "12:piece lengthi16384e6:pieces20:" + Raw(kAwkwardHash);
  struct Case {
    const char* name;
    std::string info;
  };
  // Both infos hold values that the lenient reading stumbles over, yet they are valid bencode with
  // ASCII names. They can therefore be copied as they stand, down to the 18 nested lists and the
  // inner "encoding" pair.
  const Case cases[] = {
      // The walk stops entering containers at its nesting limit and closes the info early.
      {"a value nested deeper than the walk goes", "d6:lengthi5e4:name5:a.txt" + pieces + "1:x" +
                                                       std::string(18, 'l') + std::string(18, 'e') +
                                                       "e"},
      {"encodings named inside it, with ASCII texts",
       "d8:encoding4:ansi6:lengthi5e4:name5:a.txt" + pieces + "e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TorrentInfo record;
    ASSERT_TRUE(LoadTorrent(dir.WriteFile("t.torrent", "d4:info" + c.info + "e"), record));
    ASSERT_TRUE(WriteTorrent(dir.Path("t.torrent"), record));
    EXPECT_EQ(ReadFile(dir.Path("t.torrent")),
              "d13:creation datei0e8:encoding5:UTF-84:info" + c.info + "e");
  }
}

// The bytes are checked before anything is touched, also where the target would be written in
// place.
TEST(TorrentWriter, RefusesBytesThatWouldNotLoadOrThatClientsRefuse) {
  struct Case {
    const char* name;
    std::string loaded;
  };
  const std::string pieces = "12:piece lengthi16384e6:pieces20:" + Raw(kAwkwardHash);
  // These files load, so the refusal comes from checking the bytes about to be written. In the
  // last case the lengths of 40000 and 1 make three pieces of 16384 plausible; the info alone
  // holds a single byte, which three hashes do not fit.
  const Case cases[] = {
      // Rebuilt (its name is no ASCII text of the ANSI file), the info would hold a file without
      // a path: its only path part is empty and goes.
      {"a rebuilt info with an empty path first",
       "d8:encoding4:ansi4:infod5:filesld6:lengthi5e4:pathl0:eed6:lengthi1e4:pathl1:beee"
       "4:name3:t\xe9p" +
           pieces + "ee"},
      {"a rebuilt info whose last piece holds nothing",
       "d8:encoding4:ansi4:infod6:lengthi0e4:name3:t\xe9p" + pieces + "ee"},
      {"a rebuilt info with an empty path last",
       "d8:encoding4:ansi4:infod5:filesld6:lengthi5e4:pathl0:eee4:name3:t\xe9p" + pieces + "ee"},
      // Three pieces fit the lengths only with the one read from outside the info, which a save
      // does not write.
      {"a kept info that holds too many pieces alone",
       "d1:ad6:lengthi40000ee4:infod5:filesld6:lengthi1e4:pathl1:feee4:name3:top"
       "12:piece lengthi16384e6:pieces60:" +
           Raw(kAwkwardHash) + Raw(kAwkwardHash) + Raw(kAwkwardHash) + "ee"},
  };
  // Set before the loop because the loads depend on it: the byte 0xe9 is a letter in Windows-1252,
  // and the three ANSI cases need it to be read as text.
  testing::ScopedEnvironment locale{"LC_ALL", "C"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.WriteFile("t.torrent", c.loaded);
    TorrentInfo record;
    ASSERT_TRUE(LoadTorrent(path, record));
    EXPECT_FALSE(WriteTorrent(path, record));
    {
      // The second attempt is steered to the route that rewrites the target itself. A check made
      // after opening the file would already have destroyed the old bytes here.
      FailingFileIo io(FailurePlan{.failCreateNew = true});
      platform::ScopedFileIo scoped(io);
      EXPECT_FALSE(WriteTorrent(path, record));
    }
    EXPECT_EQ(ReadFile(path), c.loaded);
    EXPECT_EQ(record.error, 0);
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"t.torrent"});
  }
}

TEST(TorrentWriter, RefusesAFileThatWouldGrowPastTheLoadLimit) {
  // A file of 19,999,990 bytes without "creation date" and "encoding", which a save adds.
  const int pieces = 999000;
  // The product is 16,367,616,000 and needs the 64-bit type. Hashes, not content, fill the file:
  // 999000 of them take 19,980,000 bytes.
  const std::string info = "4:infod6:lengthi" + std::to_string(std::int64_t{16384} * pieces) +
                           "e4:name1:a12:piece lengthi16384e6:pieces" +
                           std::to_string(20 * pieces) + ":" + std::string(20 * pieces, 'p') + "e";
  const std::size_t target = 19'999'990;
  // "d7:comment", the comment's length and ":", the comment, the info, "e".
  const std::size_t commentSize = target - 10 - 6 - info.size() - 1;
  const std::string loaded =
      "d7:comment" + std::to_string(commentSize) + ":" + std::string(commentSize, 'c') + info + "e";
  ASSERT_EQ(loaded.size(), target);
  TempDir dir;
  const std::string path = dir.WriteFile("big.torrent", loaded);
  TorrentInfo record;
  ASSERT_TRUE(LoadTorrent(path, record));
  EXPECT_FALSE(WriteTorrent(path, record));
  EXPECT_EQ(ReadFile(path), loaded);
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"big.torrent"});
}

TEST(TemporaryPathBeside, IsAFreshHiddenNameInTheSameFolderWithinTheNameLimit) {
  // rfind with position 0 can match at the start alone, so a result of 0 means "begins with". The
  // name gets a dot in front and one behind, followed by a part that varies from call to call.
  EXPECT_EQ(platform::TemporaryPathBeside(NativePath("/a/b/x.torrent"))
                .rfind(NativePath("/a/b/.x.torrent."), 0),
            0u);
  // A bare file name stays relative, with no folder put in front.
  EXPECT_EQ(platform::TemporaryPathBeside("x.torrent").rfind(".x.torrent.", 0), 0u);
  EXPECT_NE(platform::TemporaryPathBeside("/a/x"), platform::TemporaryPathBeside("/a/x"));

  // 127 two-byte letters and one more byte: the cut must not split a letter.
  std::string longName;
  // 254 bytes of letters and the "z" make 255, the full limit on their own. The added dots and the
  // varying part force the name to be shortened.
  for (int i = 0; i < 127; ++i) longName += "\xd0\x96";
  longName += "z";
  const std::string temporary = platform::TemporaryPathBeside(NativePath("/a/") + longName);
  // Skips the three characters of "/a/".
  const std::string name = temporary.substr(3);
  EXPECT_LE(name.size(), 255u);
  const std::size_t dot = name.rfind('.');
  ASSERT_NE(dot, std::string::npos);
  // Takes what lies between the leading dot and the last one, which is the part kept of the long
  // name. It must be a prefix of that name, and an even size shows that it ends between two
  // letters.
  const std::string kept = name.substr(1, dot - 1);
  EXPECT_EQ(longName.rfind(kept, 0), 0u);
  EXPECT_EQ(kept.size() % 2, 0u);
}

}  // namespace
}  // namespace seedcraft
