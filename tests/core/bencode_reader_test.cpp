#include "core/bencode_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/detail/bencode_walk.h"
#include "core/hex_text.h"
#include "core/sha1.h"

namespace seedcraft {
namespace {

using namespace std::string_literals;

struct Walk {
  TorrentInfo record;
  bool failed = false;
  std::int64_t position = 0;
};

// Runs the reader as the loader does, over a buffer of exactly the data and 10 zero bytes, so that
// the address sanitizer sees any read past it.
Walk Decode(std::string_view bytes) {
  auto data = std::make_unique<std::uint8_t[]>(bytes.size() + 10);
  std::memcpy(data.get(), bytes.data(), bytes.size());
  Walk walk;
  const detail::WalkEnd end =
      detail::WalkTorrent(data.get(), static_cast<std::int64_t>(bytes.size()), walk.record, false);
  walk.failed = end.failed;
  walk.position = end.position;
  return walk;
}

TEST(BencodeReader, TypeLettersAndKeysInCapitalsReadLikeLowercase) {
  const Walk walk = Decode("D8:ANNOUNCE3:url13:CREATION DATEI5E4:INFOD6:LENGTHI5E4:NAME1:aEE");
  EXPECT_FALSE(walk.failed);
  EXPECT_EQ(walk.record.announce, "url");
  EXPECT_EQ(walk.record.creationDate, 5);
  ASSERT_EQ(walk.record.info.files.size(), 1u);
  EXPECT_EQ(walk.record.info.files[0].length, 5);
  EXPECT_EQ(walk.record.info.files[0].path, std::vector<std::string>{"a"});
  // sha1sum over "D6:LENGTHI5E4:NAME1:aE"
  EXPECT_EQ(walk.record.infoHash, "0b62e1da9c11cd95698beb3d8ed916881b338080");
}

TEST(BencodeReader, SingleFileInfoDictionary) {
  const Walk walk = Decode("d4:infod6:lengthi5e4:name1:ae7:comment2:hie");
  EXPECT_FALSE(walk.failed);
  EXPECT_EQ(walk.record.multiFile, 0);
  EXPECT_TRUE(walk.record.info.name.empty());
  ASSERT_EQ(walk.record.info.files.size(), 1u);
  EXPECT_EQ(walk.record.info.files[0].length, 5);
  EXPECT_EQ(walk.record.info.files[0].path, std::vector<std::string>{"a"});
  EXPECT_EQ(walk.record.comment, "hi");
  // sha1sum over "d6:lengthi5e4:name1:ae"
  EXPECT_EQ(walk.record.infoHash, "525ba536945d8397fa2c220c63629c0325ffde36");
}

TEST(BencodeReader, MultiFileInfoDictionary) {
  const Walk walk = Decode("d4:infod5:filesld6:lengthi3e4:pathl1:x1:yeee4:name3:topee");
  EXPECT_FALSE(walk.failed);
  EXPECT_EQ(walk.record.multiFile, 1);
  EXPECT_EQ(walk.record.info.name, "top");
  ASSERT_EQ(walk.record.info.files.size(), 1u);
  EXPECT_EQ(walk.record.info.files[0].length, 3);
  EXPECT_EQ(walk.record.info.files[0].path, (std::vector<std::string>{"x", "y"}));
  // sha1sum over "d5:filesld6:lengthi3e4:pathl1:x1:yeee4:name3:tope"
  EXPECT_EQ(walk.record.infoHash, "62be2cb850f900968d6b0cf460d2b8f39d9d38fe");
}

TEST(BencodeReader, ListsRunTiersTogetherUnderTheKeyThatOpenedThem) {
  const Walk walk = Decode(
      "d13:announce-listll1:A1:Bel1:Cee13:creation dateli42ee3:fooli7ee"
      "4:infod6:lengthi1e4:name1:aee");
  EXPECT_FALSE(walk.failed);
  EXPECT_EQ(walk.record.announceList, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(walk.record.creationDate, 42);
  EXPECT_EQ(walk.record.info.files[0].length, 1);
}

TEST(BencodeReader, NumbersKeepTheirLow32BitsAndPrivateOnlyForOne) {
  struct Case {
    std::string bytes;
    std::int32_t creationDate;
    std::int32_t pieceLength;
    std::uint8_t isPrivate;
  };
  const Case cases[] = {
      {.bytes = "d13:creation datei4294967296ee",
       .creationDate = 0,
       .pieceLength = 0,
       .isPrivate = 0},
      {.bytes = "d12:piece lengthi4294983680ee",
       .creationDate = 0,
       .pieceLength = 16384,
       .isPrivate = 0},
      {.bytes = "d13:creation datei-1ee", .creationDate = -1, .pieceLength = 0, .isPrivate = 0},
      {.bytes = "d7:privatei2ee", .creationDate = 0, .pieceLength = 0, .isPrivate = 0},
      {.bytes = "d7:privatei1ee", .creationDate = 0, .pieceLength = 0, .isPrivate = 1},
      {.bytes = "d7:privatei1e7:privatei0ee", .creationDate = 0, .pieceLength = 0, .isPrivate = 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const Walk walk = Decode(c.bytes);
    EXPECT_FALSE(walk.failed);
    EXPECT_EQ(walk.record.creationDate, c.creationDate);
    EXPECT_EQ(walk.record.info.pieceLength, c.pieceLength);
    EXPECT_EQ(walk.record.isPrivate, c.isPrivate);
  }
}

TEST(BencodeReader, IntegerTokens) {
  struct Case {
    std::string token;
    bool fails;
    std::int32_t value;
  };
  const Case cases[] = {
      {.token = "i5e", .fails = false, .value = 5},
      {.token = "I5E", .fails = false, .value = 5},
      {.token = "i-e", .fails = false, .value = 0},
      {.token = "i-0e", .fails = false, .value = 0},
      {.token = "i007e", .fails = false, .value = 7},
      {.token = "i1-2e", .fails = false, .value = 1},
      {.token = "i--5e", .fails = false, .value = 0},
      {.token = "i-12e", .fails = false, .value = -12},
      {.token = "i12345678901234567e",
       .fails = false,  // 17 characters: good, low 32 bits kept
       .value = static_cast<std::int32_t>(12345678901234567 & 0xffffffff)},
      {.token = "i123456789012345678e", .fails = true, .value = 0},  // 18 characters
      {.token = "i+5e", .fails = true, .value = 0},
      {.token = "ie", .fails = true, .value = 0},
      {.token = "i5xe", .fails = true, .value = 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    const Walk walk = Decode("d13:creation date" + c.token + "e");
    EXPECT_EQ(walk.failed, c.fails);
    EXPECT_EQ(walk.record.creationDate, c.value);
  }
}

TEST(BencodeReader, StringTokens) {
  struct Case {
    std::string bytes;
    bool fails;
    std::string comment;
  };
  const Case cases[] = {
      {.bytes = "d7:comment0004:abcde", .fails = false, .comment = "abcd"},
      {.bytes = "d7:comment3:abce", .fails = false, .comment = "abc"},  // one byte after: good
      {.bytes = "d7:comment3:abc", .fails = true, .comment = ""},       // ends the data
      {.bytes = "d7:comment000000000000000003:abce", .fails = true, .comment = ""},     // 18 digits
      {.bytes = "d7:comment00000000000000003:abce", .fails = false, .comment = "abc"},  // 17
      {.bytes = "d7:comment9:abce", .fails = true, .comment = ""},
      {.bytes = "d7:comment3abce", .fails = true, .comment = ""},
      {.bytes = "d7:comment3:a\0be"s, .fails = false, .comment = "a"},  // cut at the zero
      {.bytes = "d7:comment0:e", .fails = false, .comment = ""},
      {.bytes = "d7:comment4:\xd0\x9f\xd1\x80"
                "e",
       .fails = false,
       .comment = "\xd0\x9f\xd1\x80"},
      {.bytes = "d7:comment2:\xd0"
                "ae",
       .fails = false,
       .comment = "\xef\xbf\xbd"
                  "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const Walk walk = Decode(c.bytes);
    EXPECT_EQ(walk.failed, c.fails);
    EXPECT_EQ(walk.record.comment, c.comment);
  }
}

TEST(BencodeReader, CommentAfterUnicodeEncodingIsDecodedAsUtf16) {
  const std::string key = "d8:encoding7:unicode";
  // The key "comment" in UTF-16 decodes to "comment" and matches; the ASCII one decodes to CJK.
  const Walk utf16 = Decode(key +
                            "14:c\0o\0m\0m\0e\0n\0t\0"
                            "4:h\0i\0e"s);
  EXPECT_FALSE(utf16.failed);
  EXPECT_EQ(utf16.record.encoding, TextEncoding::Utf16);
  EXPECT_EQ(utf16.record.comment, "hi");

  const Walk ascii = Decode(key + "8:announce3:urle");
  EXPECT_FALSE(ascii.failed);
  EXPECT_TRUE(ascii.record.announce.empty());
}

TEST(BencodeReader, EncodingValues) {
  struct Case {
    std::string value;
    TextEncoding encoding;
  };
  const Case cases[] = {
      {.value = "5:ASCII", .encoding = TextEncoding::Ansi},
      {.value = "4:ansi", .encoding = TextEncoding::Ansi},
      {.value = "5:UTF-8", .encoding = TextEncoding::Utf8},
      {.value = "5:utf 8", .encoding = TextEncoding::Utf8},
      {.value = "7:Unicode", .encoding = TextEncoding::Utf16},
      {.value = "4:utf8", .encoding = TextEncoding::Utf8},  // unknown: unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Decode("d8:encoding" + c.value + "e").record.encoding, c.encoding);
  }
  EXPECT_EQ(Decode("d8:encoding4:ansi8:encoding6:koi8-re").record.encoding, TextEncoding::Ansi);
}

TEST(BencodeReader, PiecesTokens) {
  const std::string block1(20, '\x01');
  const std::string block2(20, '\xab');
  struct Case {
    std::string bytes;
    bool fails;
    std::size_t count;
  };
  const Case cases[] = {
      {.bytes = "d6:pieces40:" + block1 + block2 + "ee", .fails = false, .count = 2},
      {.bytes = "d6:pieces20:" + block1 + "e", .fails = true, .count = 0},  // one byte after
      {.bytes = "d6:pieces0:ee", .fails = true, .count = 0},
      {.bytes = "d6:pieces19:" + block1.substr(1) + "ee", .fails = true, .count = 0},
      {.bytes = "d6:pieces21:" + block1 + "xee", .fails = true, .count = 0},
      // Replaced, not added to, by a later "pieces".
      {.bytes = "d6:pieces40:" + block1 + block2 + "6:PIECES20:" + block2 + "ee",
       .fails = false,
       .count = 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const Walk walk = Decode(c.bytes);
    EXPECT_EQ(walk.failed, c.fails);
    EXPECT_EQ(walk.record.info.pieces.size(), c.count);
  }
  const Walk walk = Decode("d6:pieces40:" + block1 + block2 + "ee");
  std::string hex1;
  std::string hex2;
  for (int i = 0; i < 20; ++i) {
    hex1 += "01";
    hex2 += "ab";
  }
  EXPECT_EQ(walk.record.info.pieces[0].hex(), hex1);
  EXPECT_EQ(walk.record.info.pieces[1].hex(), hex2);
  EXPECT_EQ(walk.record.info.pieces[1].bytes[19], 0xab);
}

TEST(BencodeReader, ManyHashesKeepTheirOrder) {
  // Enough hashes to be converted by several threads; each digest holds its own index.
  constexpr std::uint32_t kCount = 200'001;
  std::string digests(20 * kCount, '\0');
  for (std::uint32_t k = 0; k < kCount; ++k) {
    for (int b = 0; b < 20; ++b) digests[20 * k + b] = static_cast<char>((k >> (8 * (b % 4))) + b);
  }
  const Walk walk = Decode("d6:pieces" + std::to_string(digests.size()) + ":" + digests + "ee");
  ASSERT_FALSE(walk.failed);
  ASSERT_EQ(walk.record.info.pieces.size(), kCount);
  for (std::uint32_t k = 0; k < kCount; ++k) {
    const PieceHash& piece = walk.record.info.pieces[k];
    ASSERT_EQ(std::memcmp(piece.bytes.data(), digests.data() + 20 * k, 20), 0) << k;
    ASSERT_EQ(piece.hex(), ToHex(piece.bytes)) << k;
  }
}

TEST(BencodeReader, TheEndOfTheData) {
  struct Case {
    std::string bytes;
    bool fails;
  };
  const Case cases[] = {
      {.bytes = "d7:comment2:hie", .fails = false},
      {.bytes = "d7:comment2:hiee", .fails = false},  // "e" at the top level ends the walk
      {.bytes = "d7:comment2:hie\n", .fails = true},  // a byte that starts no token
      {.bytes = "d7:comment2:hi", .fails = true},     // the string ends the data
      {.bytes = "d7:comment2:hi1:x", .fails = true},
      {.bytes = "d7:comment2:hil", .fails = true},  // "l" as the last byte reads the padding
      {.bytes = "d", .fails = true},
      {.bytes = "d7:commentl2:hi", .fails = true},
      {.bytes = "d7:commentl2:hi1", .fails = true},  // the prefix runs into the padding
      {.bytes = "d7:commentli5e", .fails = false},   // containers closed by the data's end
      {.bytes = "de", .fails = false},
      {.bytes = "x", .fails = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Decode(c.bytes).failed, c.fails);
  }
}

TEST(BencodeReader, FilesMakesAMultiFileTorrentOnlyWhileTheKeyIsStillInfo) {
  // Another key first: "files" is an ordinary key and the first path item fails the walk.
  const Walk late = Decode("d4:infod4:name3:top5:filesld6:lengthi3e4:pathl1:xeeeee");
  EXPECT_TRUE(late.failed);
  EXPECT_EQ(late.record.multiFile, 0);
  // A single-file torrent with a "path" fails without an error code.
  const Walk path = Decode("d4:infod6:lengthi5e4:pathl1:aeee");
  EXPECT_TRUE(path.failed);
  EXPECT_EQ(path.record.error, 0);
  // The string "files" as the value of "info" sets the flag too, by the same test.
  EXPECT_EQ(Decode("d4:info5:filese").record.multiFile, 1);
}

TEST(BencodeReader, EntryAddedIsClearedWhenANestedContainerCloses) {
  const Walk walk = Decode("d4:infod6:lengthi5e1:xle4:name1:aee");
  EXPECT_FALSE(walk.failed);
  ASSERT_EQ(walk.record.info.files.size(), 2u);
  EXPECT_EQ(walk.record.info.files[0].length, 5);
  EXPECT_TRUE(walk.record.info.files[0].path.empty());
  EXPECT_EQ(walk.record.info.files[1].path, std::vector<std::string>{"a"});
}

TEST(BencodeReader, ValuesOfTheOtherTypeAreIgnored) {
  const Walk walk = Decode(
      "d7:commenti5e8:announce3:url13:announce-listli1ee6:length1:x12:piece length1:y"
      "7:private1:1e");
  EXPECT_FALSE(walk.failed);
  EXPECT_TRUE(walk.record.comment.empty());
  EXPECT_EQ(walk.record.announce, "url");
  EXPECT_TRUE(walk.record.announceList.empty());
  EXPECT_TRUE(walk.record.info.files.empty());
  EXPECT_EQ(walk.record.info.pieceLength, 0);
  EXPECT_EQ(walk.record.isPrivate, 0);
}

TEST(BencodeReader, InfoHashCoversTheRawBytesOfADictionaryValueOnly) {
  EXPECT_TRUE(Decode("d4:infoli5eee").record.infoHash.empty());
  EXPECT_TRUE(Decode("d4:info3:abce").record.infoHash.empty());
  // An "info" key at any level counts; the last one to close wins.
  const Walk nested = Decode("d4:infod6:lengthi5e4:name1:ae1:xd4:infodeee");
  EXPECT_FALSE(nested.failed);
  // sha1sum over "de"
  EXPECT_EQ(nested.record.infoHash, "600ccd1b71569232d01d110bc63e906beab04d8c");
  // The key stays "info" after its dictionary closes, so a second dictionary right after it
  // extends the hashed bytes from the same start.
  // sha1sum over "dede"
  EXPECT_EQ(Decode("d4:infodedee").record.infoHash, "8e65e20d4b7140a2e6ed067933d596228e46d380");
  // The data ends right after a container opened: the walk fails on the first zero byte of the
  // padding, which the info dictionary that it cuts short is hashed with.
  // sha1sum over "d6:lengthi5e1:xl" and a zero byte
  const Walk list = Decode("d4:infod6:lengthi5e1:xl");
  EXPECT_TRUE(list.failed);
  EXPECT_EQ(list.record.infoHash, "3e38061f3051f5ed6a4922031709d36bda511996");
  // sha1sum over "d" and a zero byte
  EXPECT_EQ(Decode("d4:infod").record.infoHash, "a02431cf7c501a5b368c91e41283419d8fa9fb03");
  // So too inside a value stepped over. sha1sum over "d6:lengthi5e9:file treed" and a zero byte
  EXPECT_EQ(Decode("d4:infod6:lengthi5e9:file treed").record.infoHash,
            "a2acc289b66d868081b734819b9aa89ca83c200a");
}

// A large info dictionary is hashed in two parts, the second part after the "pieces" string;
// the digest covers the same bytes whatever stands after the string, or wherever the walk ends.
TEST(BencodeReader, InfoHashOfALargeInfoDictionary) {
  std::string digests(20 * 100'000, '\0');
  std::mt19937 random(18);
  for (char& byte : digests) byte = static_cast<char>(random());
  const std::string pieces = "6:pieces" + std::to_string(digests.size()) + ":" + digests;
  const std::string file = "6:lengthi1638400000e4:name1:a12:piece lengthi16384e";
  struct Case {
    const char* name;
    std::string bytes;
    std::string hashed;  // the bytes of the info dictionary from its "d"
    bool fails;
  };
  const Case cases[] = {
      {"the hashes last", "d4:infod" + file + pieces + "ee", "d" + file + pieces + "e", false},
      {"keys after the hashes", "d4:infod" + pieces + file + "7:privatei1eee",
       "d" + pieces + file + "7:privatei1ee", false},
      {"the hashes in a dictionary inside it", "d4:infod1:xd" + pieces + "e" + file + "ee",
       "d1:xd" + pieces + "e" + file + "e", false},
      {"an info dictionary inside it", "d4:infod" + file + "4:infod" + pieces + "e" + pieces + "ee",
       "d" + file + "4:infod" + pieces + "e" + pieces + "e", false},
      {"a byte after the hashes that starts no token", "d4:infod" + file + pieces + "\nee",
       "d" + file + pieces + "\n", true},
      {"the data ends inside it", "d4:infod" + file + pieces + "1:xi5e",
       "d" + file + pieces + "1:xi5e", false},
      {"the data ends right after a list opened", "d4:infod" + file + pieces + "1:xl",
       "d" + file + pieces + "1:xl" + std::string(1, '\0'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Walk walk = Decode(c.bytes);
    EXPECT_EQ(walk.failed, c.fails);
    ASSERT_EQ(walk.record.info.pieces.size(), 100'000u);
    EXPECT_EQ(std::memcmp(walk.record.info.pieces.back().bytes.data(),
                          digests.data() + digests.size() - 20, 20),
              0);
    EXPECT_EQ(walk.record.infoHash,
              ToHex(Sha1(reinterpret_cast<const std::uint8_t*>(c.hashed.data()), c.hashed.size())));
  }
}

TEST(BencodeReader, NestingBeyondNineteenLevelsIsReadIntoTheNineteenth) {
  // 25 lists in the top-level dictionary (levels 2 to 26), the comment inside them all.
  const std::string deep =
      "d7:comment" + std::string(25, 'l') + "2:hi" + std::string(25, 'e') + "8:announce3:urle";
  const Walk walk = Decode(deep);
  EXPECT_FALSE(walk.failed);
  // Lists 1 to 18 are levels 2 to 19; the other seven "l" are consumed as single bytes, so the
  // comment is read into level 19 and the first 19 "e" close every level down to the top one.
  // The 20th "e" ends the walk at the top level: the announce after it is never read.
  EXPECT_EQ(walk.record.comment, "hi");
  EXPECT_TRUE(walk.record.announce.empty());
  EXPECT_EQ(walk.position, static_cast<std::int64_t>(10 + 25 + 4 + 20));

  const std::string nineteen =
      "d7:comment" + std::string(18, 'l') + "2:hi" + std::string(18, 'e') + "8:announce3:urle";
  const Walk entered = Decode(nineteen);
  EXPECT_FALSE(entered.failed);
  EXPECT_EQ(entered.record.comment, "hi");
  EXPECT_EQ(entered.record.announce, "url");
}

TEST(BencodeReader, V2KeysAreSteppedOverWithTheKeyBeforeThemStillCurrent) {
  const std::string root = "32:" + std::string(32, 'r');
  const std::string pieces = "6:pieces20:" + std::string(20, 'p');
  struct Case {
    const char* name;
    std::string bytes;
    std::uint8_t multiFile;
    std::vector<TorrentFile> files;
  };
  const Case cases[] = {
      {.name = "a hybrid folder: \"files\" still follows the inherited key",
       .bytes = "d4:infod9:file treed1:xd0:d6:lengthi3e11:pieces root" + root +
                "eee5:filesld6:lengthi3e4:pathl1:xeee12:meta versioni2e4:name3:top"
                "12:piece lengthi16384e" +
                pieces + "e12:piece layersd" + root + "20:" + std::string(20, 'l') + "ee",
       .multiFile = 1,
       .files = {{.length = 3, .path = {"x"}}}},
      {.name = "a hybrid file: the lengths inside the tree make no entry",
       .bytes = "d4:infod9:file treed5:a.txtd0:d6:lengthi5eeee6:lengthi5e12:meta versioni2e"
                "4:name5:a.txt12:piece lengthi16384e" +
                pieces + "ee",
       .multiFile = 0,
       .files = {{.length = 5, .path = {"a.txt"}}}},
      {.name = "capitals, and values that are no dictionaries",
       .bytes = "d4:infod9:FILE TREEi7e5:filesld6:lengthi3e4:pathl1:xeee4:name3:top"
                "e12:PIECE LAYERS4:namee",
       .multiFile = 1,
       .files = {{.length = 3, .path = {"x"}}}},
      {.name = "keys that a field would take, inside the stepped-over values",
       .bytes = "d4:infod6:lengthi5e4:name5:a.txte12:piece layersd7:comment3:bad"
                "6:lengthi1e8:announce1:ue8:url-list1:ue",
       .multiFile = 0,
       .files = {{.length = 5, .path = {"a.txt"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Walk walk = Decode(c.bytes);
    EXPECT_FALSE(walk.failed);
    EXPECT_EQ(walk.record.multiFile, c.multiFile);
    ASSERT_EQ(walk.record.info.files.size(), c.files.size());
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      EXPECT_EQ(walk.record.info.files[i].length, c.files[i].length);
      EXPECT_EQ(walk.record.info.files[i].path, c.files[i].path);
    }
    EXPECT_TRUE(walk.record.comment.empty());
    EXPECT_TRUE(walk.record.announce.empty());
  }
  // A stepped-over value is still read by the grammar.
  EXPECT_TRUE(Decode("d4:infod9:file treed1:xi+5eeee").failed);
  EXPECT_TRUE(Decode("d12:piece layers5:abce").failed);
}

std::string Range(std::string_view bytes, ByteRange range) {
  return std::string(
      bytes.substr(static_cast<std::size_t>(range.start), static_cast<std::size_t>(range.size)));
}

TEST(BencodeReader, ListsTheTopLevelPairsThatFeedNoField) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> pairs;  // as they stand in the file
  };
  const Case cases[] = {
      {.name = "web seeds and nodes",
       .bytes = "d8:url-listl3:abce5:nodesll1:hi1eee4:infod6:lengthi1e4:name1:aee",
       .pairs = {"8:url-listl3:abce", "5:nodesll1:hi1eee"}},
      {.name = "keys of fields in any letter case, their .utf-8 spellings and info",
       .bytes = "d7:COMMENT1:a13:comment.utf-81:b16:CREATED BY.UTF-81:c4:infod6:lengthi1e"
                "4:name1:ae8:ANNOUNCE1:ue",
       .pairs = {}},
      {.name = "a value that feeds a field, and one that feeds none",
       .bytes = "d5:extrad7:comment1:ae5:otherd3:foo1:aee",
       .pairs = {"5:otherd3:foo1:ae"}},
      {.name = "a repeated key, in file order",
       .bytes = "d1:xi1e1:yi2e1:xi3ee",
       .pairs = {"1:xi1e", "1:yi2e", "1:xi3e"}},
      {.name = "what was read in another encoding only where its bytes are UTF-8",
       .bytes = "d1:a1:b8:encoding4:ansi1:c1:d1:f2:\xc3\xa9"
                "1:g1:\xe9"
                "e",
       .pairs = {"1:a1:b", "1:c1:d", "1:f2:\xc3\xa9"}},
      {.name = "v2 piece layers, and lenient spellings as they stand",
       .bytes = "d12:piece layersd1:k1:ve3:fooI05E4:bar0003:abce",
       .pairs = {"12:piece layersd1:k1:ve", "3:fooI05E", "4:bar0003:abc"}},
      {.name = "only pairs of the top level, only pairs with a value",
       .bytes = "d4:infod6:source1:x6:lengthi1e4:name1:ae3:fooe",
       .pairs = {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Walk walk = Decode(c.bytes);
    EXPECT_FALSE(walk.failed);
    std::vector<std::string> pairs;
    for (const KeptPair& pair : walk.record.loaded.keptPairs) {
      pairs.push_back(Range(c.bytes, pair.pair));
      const std::string key = Range(c.bytes, pair.key);
      EXPECT_EQ(pairs.back().find(key), pairs.back().find(':') + 1) << key;
      EXPECT_EQ(pair.describesInfo, key == "piece layers") << key;
    }
    EXPECT_EQ(pairs, c.pairs);
  }
}

TEST(BencodeReader, KeepsTheRangeOfTheInfoDictionaryOnlyWhereItReadsAsUtf8) {
  const std::string info = "d6:lengthi1e4:name1:ae";
  struct Case {
    const char* name;
    std::string bytes;
    bool kept;
  };
  const Case cases[] = {
      {"plain", "d4:info" + info + "e", true},
      {"an unknown encoding reads as UTF-8", "d8:encoding3:GBK4:info" + info + "e", true},
      {"UTF-16 only after it", "d4:info" + info + "8:encoding7:unicodee", true},
      {"ANSI before it, with ASCII texts", "d8:encoding4:ansi4:info" + info + "e", true},
      {"ANSI before it, with another text",
       "d8:encoding4:ansi4:infod6:lengthi1e4:name1:a6:source1:\xe9"
       "ee",
       false},
      {"UTF-16 left in effect by it", "d4:infod6:lengthi1e4:name1:a8:encoding7:unicodeee", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Walk walk = Decode(c.bytes);
    EXPECT_FALSE(walk.failed);
    EXPECT_EQ(walk.record.infoHash.size(), 40u);
    const ByteRange range = walk.record.loaded.info;
    if (c.kept) {
      EXPECT_EQ(Range(c.bytes, range), info);
      EXPECT_EQ(walk.record.infoHash,
                ToHex(Sha1(reinterpret_cast<const std::uint8_t*>(info.data()), info.size())));
    } else {
      EXPECT_EQ(range.size, 0);
    }
  }
  // Its texts read the same in every encoding it names.
  const std::string withEncodings = "d8:encoding4:ansi6:lengthi1e4:name1:a8:encoding5:utf-8e";
  const std::string bytes = "d4:info" + withEncodings + "e";
  EXPECT_EQ(Range(bytes, Decode(bytes).record.loaded.info), withEncodings);
}

// Clients read the info dictionary of the top level; the lenient walk hashes any "info" value.
TEST(BencodeReader, KeepsTheInfoDictionaryOfTheTopLevel) {
  const std::string info = "d6:lengthi1e4:name1:ae";
  const std::string bytes = "d4:info" + info + "1:zd4:infod6:lengthi2e4:name1:beee";
  const Walk walk = Decode(bytes);
  EXPECT_EQ(Range(bytes, walk.record.loaded.info), info);
}

// For a save that rebuilds the info dictionary: the pairs of the info and of each file's
// dictionary that feed no field, a file's with the file its dictionary describes.
TEST(BencodeReader, ListsThePairsOfTheInfoAndTheFilesThatFeedNoField) {
  const std::string bytes =
      "d4:infod5:filesld4:attr1:p6:lengthi1e4:pathl1:aee"
      "d6:lengthi2e4:pathl1:be10:path.utf-8l1:be4:sha12:xye"
      "d4:pathl1:ce7:symlinkl1:deee"
      "12:meta versioni2e4:name1:t10:name.utf-81:t12:piece lengthi16384e6:source1:s"
      "9:file treed1:xd0:d6:lengthi1eeee7:privatei0e5:extrad6:lengthi9eeee";
  const Walk walk = Decode(bytes);
  EXPECT_FALSE(walk.failed);
  ASSERT_EQ(walk.record.info.files.size(), 3u);
  std::vector<std::string> infoPairs;
  for (const KeptPair& pair : walk.record.loaded.infoPairs) {
    infoPairs.push_back(Range(bytes, pair.pair));
  }
  EXPECT_EQ(infoPairs, std::vector<std::string>{"6:source1:s"});
  std::vector<std::pair<std::size_t, std::string>> filePairs;
  for (const KeptFilePair& pair : walk.record.loaded.filePairs) {
    filePairs.emplace_back(pair.file, Range(bytes, pair.pair.pair));
  }
  // The third dictionary has no "length": its path goes on the second file, and so does its pair.
  // "extra" feeds a third file.
  EXPECT_EQ(filePairs, (std::vector<std::pair<std::size_t, std::string>>{
                           {0, "4:attr1:p"}, {1, "4:sha12:xy"}, {1, "7:symlinkl1:de"}}));
}

TEST(BencodeReader, NeverReadsOutsideTheBufferWhateverTheInput) {
  const std::string torrent =
      "d8:announce3:url13:announce-listll1:Aee7:comment2:hi10:created by2:me13:creation date"
      "i5e8:encoding5:UTF-84:infod5:filesld6:lengthi3e4:pathl1:x1:yeee4:name3:top12:piece length"
      "i16384e6:pieces20:" +
      std::string(20, 'p') + "7:privatei1eee";
  // Every cut of a valid file, then random changes of it; the address sanitizer does the checking.
  for (std::size_t size = 1; size <= torrent.size(); ++size) {
    Decode(std::string_view(torrent).substr(0, size));
  }
  std::mt19937 random(2024);
  const std::string alphabet = "deilDEIL0123456789:-xa";
  for (int round = 0; round < 20000; ++round) {
    std::string bytes = torrent.substr(0, 1 + random() % torrent.size());
    for (int change = 0; change < 3; ++change) {
      bytes[random() % bytes.size()] = alphabet[random() % alphabet.size()];
    }
    Decode(bytes);
  }
}

}  // namespace
}  // namespace seedcraft
