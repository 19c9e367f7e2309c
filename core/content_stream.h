#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/content_scanner.h"

namespace seedcraft {

// The files of a content list laid end to end as one byte stream and cut into pieces of a fixed
// length: where each file lies in the stream and which files each piece covers.
class ContentStream {
 public:
  // `entries` must outlive the stream; sizes must not be negative and `pieceLength` must be
  // positive. Throws std::bad_alloc.
  ContentStream(const std::vector<ScanEntry>& entries, std::int32_t pieceLength);

  std::int64_t size() const { return ends_.empty() ? 0 : ends_.back(); }
  std::int32_t pieceLength() const { return pieceLength_; }
  std::int64_t pieceCount() const { return (size() + pieceLength_ - 1) / pieceLength_; }
  std::int64_t PieceBegin(std::int64_t piece) const { return piece * pieceLength_; }
  std::int64_t PieceEnd(std::int64_t piece) const {
    return std::min(size(), PieceBegin(piece + 1));
  }
  bool IsPartial(std::int64_t piece) const {
    return PieceEnd(piece) - PieceBegin(piece) < pieceLength_;
  }

  std::size_t entryCount() const { return entries_.size(); }
  const ScanEntry& Entry(std::size_t entry) const { return entries_[entry]; }
  std::int64_t EntryBegin(std::size_t entry) const { return ends_[entry] - entries_[entry].size; }
  std::int64_t EntryEnd(std::size_t entry) const { return ends_[entry]; }

  // The first entry that `piece` reads bytes from or, for a zero-byte file, checks. A zero-byte
  // file belongs to the piece its position in the stream falls in; the piece covers the entries
  // from this one on while they begin before PieceEnd.
  std::size_t FirstEntryOf(std::int64_t piece) const;
  // Entries from this one on begin at the end of the stream: zero-byte files after the last byte,
  // which no piece covers (all entries when the stream is empty).
  std::size_t FirstTrailingEntry() const;
  // The entry a finished piece is reported with: the file holding its last byte, and for a partial
  // last piece the last entry of the list.
  std::size_t ReportedEntryOf(std::int64_t piece) const;

 private:
  template <typename Predicate>
  std::size_t FirstEntryWhere(Predicate predicate) const;

  const std::vector<ScanEntry>& entries_;
  std::vector<std::int64_t> ends_;  // stream offset just past each entry
  std::int32_t pieceLength_;
};

}  // namespace seedcraft
