#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace seedcraft::testing {

// A .torrent file described field by field and encoded here, independently of the project's
// writer, so that the window tests do not depend on what they check.
struct TorrentFixture {
  struct File {
    std::int64_t length = 0;
    std::vector<std::string> path;
  };

  std::string announce;
  std::vector<std::vector<std::string>> announceTiers;
  std::string comment;
  std::string createdBy;
  std::optional<std::int64_t> creationDate;
  std::string publisher;
  std::string publisherUrl;
  bool multiFile = false;
  std::string name;         // the folder of a multi-file torrent, the file of a single one
  std::vector<File> files;  // a single-file torrent uses the length of the first
  std::int64_t pieceLength = 16384;
  bool isPrivate = false;

  // Just enough pieces for the content (at least one), each with its own digest bytes.
  std::int64_t PieceCount() const;
  std::string InfoBytes() const;
  std::string Bytes() const;
  // SHA-1 of InfoBytes as 40 lowercase hexadecimal digits.
  std::string InfoHash() const;
};

// A multi-file torrent with trackers, texts and three files, one of them two folders deep.
TorrentFixture SampleFolderTorrent();
// A single-file torrent.
TorrentFixture SampleFileTorrent();

// A file's path components joined as the file list shows them, with the native separator.
std::string NativePath(std::initializer_list<const char*> components);

// Bencode tokens for building fixtures by hand.
std::string BencodeString(const std::string& text);
std::string BencodeInteger(std::int64_t value);

}  // namespace seedcraft::testing
