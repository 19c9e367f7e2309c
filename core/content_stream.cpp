/*
 * Running totals of the file sizes turn each question about a stream offset into a binary search
 * over the entries. The searches work because sizes are not negative, so the totals never go down.
 */
#include "core/content_stream.h"

#include <ranges>

namespace seedcraft {

ContentStream::ContentStream(const std::vector<ScanEntry>& entries, std::int32_t pieceLength)
    : entries_(entries), pieceLength_(pieceLength) {
  ends_.reserve(entries.size());
  std::int64_t end = 0;
  for (const ScanEntry& entry : entries) {
    end += entry.size;
    ends_.push_back(end);
  }
}

// `predicate` must be false for a leading run of entries and true for all after it.
template <typename Predicate>
std::size_t ContentStream::FirstEntryWhere(Predicate predicate) const {
  const auto indexes = std::views::iota(std::size_t{0}, entries_.size());
  const auto first =
      std::ranges::partition_point(indexes, [&](std::size_t i) { return !predicate(i); });
  return static_cast<std::size_t>(first - indexes.begin());
}

std::size_t ContentStream::FirstEntryOf(std::int64_t piece) const {
  const std::int64_t begin = PieceBegin(piece);
  return FirstEntryWhere([&](std::size_t i) {
    // With sizes 4, 0, 4 and pieces of 4, piece 1 begins at 4 and starts with the empty file
    // there, while the first file, which also ends at 4, is passed over.
    return ends_[i] > begin || (entries_[i].size == 0 && ends_[i] >= begin);
  });
}

std::size_t ContentStream::FirstTrailingEntry() const {
  const std::int64_t end = size();
  return FirstEntryWhere([&](std::size_t i) { return EntryBegin(i) >= end; });
}

std::size_t ContentStream::ReportedEntryOf(std::int64_t piece) const {
  if (IsPartial(piece)) {
    return entries_.size() - 1;
  }
  const std::int64_t lastByte = PieceEnd(piece) - 1;
  // The strict comparison skips empty files lying at or before the last byte.
  return FirstEntryWhere([&](std::size_t i) { return ends_[i] > lastByte; });
}

}  // namespace seedcraft
