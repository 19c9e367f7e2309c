#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/buffered_output.h"
#include "core/sha1.h"
#include "core/torrent_info.h"

namespace seedcraft {

// When "announce-list" is written: a save writes back a list of one tracker or more, while a new
// torrent has the list only where it names more trackers than the one in "announce".
enum class TrackerListRule { OneOrMore, TwoOrMore };

// The keys before "info".
struct TorrentHead {
  std::string_view announce;
  std::span<const std::string> trackers;  // one tier; an empty text writes nothing
  TrackerListRule trackerListRule = TrackerListRule::OneOrMore;
  std::string_view comment;
  std::string_view createdBy;
  std::int64_t creationDate = 0;
};

// The keys after "pieces": the last of the info dictionary and those that follow it.
struct TorrentTail {
  bool isPrivate = false;
  std::string_view publisher;
  std::string_view publisherUrl;
};

// The one work buffer a write needs, obtained before anything is written, that each digest
// passes through on its way out.
class DigestBuffer {
 public:
  // False when there is no memory for it.
  bool Obtain();
  void Write(BufferedOutput& out, const Sha1Digest& digest) const;

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
};

// A .torrent file written in the layout of WriteTorrent key by key, as its values become known,
// for a caller that works between the keys: the creation job scans the content after the head
// and hashes it before the digests. The calls come in this order: Head; SingleFile, or BeginFiles,
// File for each file and EndFiles; PieceLength; Pieces; End.
class TorrentStream {
 public:
  TorrentStream(BufferedOutput& out, const DigestBuffer& digests) : out_(out), digests_(digests) {}

  // Up to the opening of the info dictionary.
  void Head(const TorrentHead& head);
  void SingleFile(std::int64_t length, std::string_view name);
  void BeginFiles();
  void File(std::int64_t length, std::span<const std::string_view> path);
  void EndFiles(std::string_view folderName);
  // "piece length" with its value, and the key "pieces".
  void PieceLength(std::int32_t pieceLength);
  void Pieces(std::span<const Sha1Digest> digests);
  void End(const TorrentTail& tail);

  // The bytes that PieceLength, Pieces with `pieceCount` digests and End write.
  static std::int64_t SizeFromPieceLength(std::int32_t pieceLength, std::int64_t pieceCount,
                                          const TorrentTail& tail);

 private:
  BufferedOutput& out_;
  const DigestBuffer& digests_;
};

// The bytes of `record` as a bencoded .torrent file. True only when the whole file was composed;
// `bytes` is then the file and empty otherwise. A record loaded from a file keeps that file's info
// dictionary, and so its identity, byte for byte wherever it is well formed, whatever the lenient
// reading took into the record from outside it: an edit of the root folder name or the private
// flag (told from the values as loaded) changes that value in the dictionary and nothing else,
// and the other fields of the info section are not written. A dictionary that is not well formed,
// or whose texts read otherwise than as UTF-8, is written anew from the fields, with its pairs and
// its files' pairs that no field stands for, where their bytes are UTF-8. The top-level pairs that
// no field stands for are kept too; the rest is written from the fields. What is composed is
// checked with the loader: bytes that would not load are refused, as is a rebuilt folder with a
// file without a path. The record is only read, apart from its error when there is no memory
// for the work buffer.
bool ComposeTorrent(TorrentInfo& record, std::string& bytes);

// Writes the bytes that ComposeTorrent gives for `record` as the file at `path`. True only when
// the whole file was written, flushed and closed; a record that ComposeTorrent refuses leaves the
// target untouched. The file at `path` is replaced only by a complete new one, except where no
// file can be created beside it or it is no regular file (a FIFO, a device): then it is written
// in place, and a failure leaves it incomplete.
bool WriteTorrent(const std::string& path, TorrentInfo& record);

}  // namespace seedcraft
