#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/hex_digest_text.h"

namespace seedcraft {

// How the texts of a .torrent file are decoded; any code other than these decodes as Ansi.
enum class TextEncoding : std::uint8_t {
  Utf8 = 2,
  Ansi = 8,
  Utf16 = 9,
};

// Left in TorrentInfo::error by LoadTorrent.
enum class LoadError : std::uint8_t {
  ReadFailed = 1,
  ReadNoMemory = 2,
  BadFileSize = 3,
  OpenFailed = 4,
  NoMemoryForData = 5,
  BadStructure = 6,
};

// Left in CreationJob::error by the creation job (and NoMemoryForHash by WriteTorrent).
enum class CreateError : std::uint8_t {
  FolderNotFound = 1,
  FileNotFound = 2,
  NoMemoryForHash = 3,
  BadContentPath = 4,
  ContentEmpty = 5,
  ListAddFailed = 6,
  FileEmpty = 7,
  HashesMissing = 8,
  HashingFailed = 9,
  CreateFailed = 10,
  // The .torrent file would be too large to load, with the piece size chosen or the largest
  // automatic one.
  TorrentTooLarge = 11,
};

// The records keep error codes as plain bytes: TorrentInfo::error holds a LoadError after a load
// and a CreateError code after a failed write.
constexpr std::uint8_t Code(LoadError error) { return static_cast<std::uint8_t>(error); }
constexpr std::uint8_t Code(CreateError error) { return static_cast<std::uint8_t>(error); }

struct PieceHash {
  // The digest as 40 lowercase hexadecimal digits, written when asked for: a record of a million
  // hashes then holds 20 bytes for each, not 60.
  HexDigestText hex() const {
    HexDigestText text;
    text.AssignDigest(bytes);
    return text;
  }
  std::array<std::uint8_t, HexDigestText::kDigestSize> bytes{};  // the raw SHA-1 digest
};

struct TorrentFile {
  std::int64_t length = 0;
  std::vector<std::string> path;  // components from the top folder down, the file's name last
};

struct InfoSection {
  std::string name;  // multi-file: the top folder; single-file: empty
  std::vector<TorrentFile> files;
  std::int64_t totalLength = 0;
  std::int32_t pieceLength = 0;
  std::vector<PieceHash> pieces;
};

// A run of bytes of the file a record was loaded from.
struct ByteRange {
  std::int64_t start = 0;
  std::int64_t size = 0;
};

// A pair of the loaded file that no field of the record stands for ("url-list", "nodes",
// "piece layers" at the top level; "source" in the info dictionary; "attr", "sha1" in a file's),
// kept so that a save can write it back unchanged.
struct KeptPair {
  ByteRange key;   // the key's bytes, without their length prefix
  ByteRange pair;  // the key's token and its value's, as they stand in the file
  // "piece layers" hashes the files of the loaded info dictionary and means nothing beside
  // another one.
  bool describesInfo = false;
};

// A pair of the dictionary of one file of a multi-file info dictionary.
struct KeptFilePair {
  std::size_t file = 0;  // the index in the info section's files of the file it describes
  KeptPair pair;
};

// What a save needs of the loaded file beyond the fields. Empty in a record built by hand or by
// the creator: such a record is written from its fields alone.
struct LoadedFile {
  std::shared_ptr<const std::uint8_t[]> bytes;  // the whole file, shared by copies of the record
  // The info dictionary that clients read, the first under the key "info" spelt so in the first
  // top-level dictionary (`infoHash` is that of the last info dictionary anywhere), to its end as
  // they find it; empty where one of its texts was read otherwise than as UTF-8 (a save declares
  // every text UTF-8) or where it leaves UTF-16 in effect for the texts after it.
  ByteRange info;
  // In file order, a repeated key as often as it came; only pairs whose texts read the same as
  // UTF-8 or whose bytes are UTF-8.
  std::vector<KeptPair> keptPairs;  // of the first top-level dictionary
  // For a save that must rebuild the info dictionary from the fields.
  std::vector<KeptPair> infoPairs;
  std::vector<KeptFilePair> filePairs;
  // The loaded values of the editable fields that live in the info dictionary.
  std::string name;
  std::uint8_t isPrivate = 0;
};

// One .torrent file in memory. A value-initialised record is the reset state of a load.
struct TorrentInfo {
  std::string announce;
  std::vector<std::string> announceList;
  std::string publisher;
  std::string publisherUrl;
  std::string comment;
  std::string createdBy;
  std::int32_t creationDate = 0;
  TextEncoding encoding = TextEncoding::Utf8;
  std::string infoHash;
  std::uint8_t multiFile = 0;
  InfoSection info;
  std::uint8_t isPrivate = 0;
  std::uint8_t error = 0;
  std::string errorFile;
  LoadedFile loaded;
};

}  // namespace seedcraft
