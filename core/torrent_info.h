#pragma once

#include <array>
#include <cstdint>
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
};

// The records keep error codes as plain bytes: TorrentInfo::error holds a LoadError after a load
// and a CreateError code after a failed write.
constexpr std::uint8_t Code(LoadError error) { return static_cast<std::uint8_t>(error); }
constexpr std::uint8_t Code(CreateError error) { return static_cast<std::uint8_t>(error); }

struct PieceHash {
  HexDigestText hex;                                             // 40 lowercase hexadecimal digits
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
};

}  // namespace seedcraft
