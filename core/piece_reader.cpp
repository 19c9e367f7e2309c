/*
 * Reads a run of pieces from the files they span and hashes each piece into its SHA-1 digest. Hash
 * walks the entries that overlap the run, ReadEntryBytes reads the share of each in bounded
 * chunks, and Cut feeds those to one hasher, which carries an unfinished piece from one file into
 * the next. The buffer, the hasher and the open file are kept between calls, so a reader must not
 * be used by two threads at once.
 */
#include "core/piece_reader.h"

#include <algorithm>
#include <new>

namespace seedcraft {
namespace {

constexpr std::size_t kPageSize = 4096;
constexpr std::align_val_t kPageAlignment{kPageSize};

}  // namespace

void PieceReader::PageAlignedDelete::operator()(std::uint8_t* bytes) const {
  ::operator delete[](bytes, kPageAlignment);
}

PieceReader::PieceReader(const ContentStream& stream, const std::string& rootPrefix,
                         const AbortFlag& abortFlag, const std::atomic<bool>& stopRequested)
    : stream_(stream),
      rootPrefix_(rootPrefix),
      abortFlag_(abortFlag),
      stopRequested_(stopRequested),
      buffer_(static_cast<std::uint8_t*>(
          ::operator new[](kPageSize + kPieceReadSize + 1, kPageAlignment))) {
  // Reported like a failed buffer allocation, so that HashPiecesOnThreads turns both into a false
  // result with one handler.
  if (!hasher_.ok()) {
    throw std::bad_alloc();
  }
}

bool PieceReader::ShouldStop() const {
  return abortFlag_.load(std::memory_order_relaxed) == 1 ||
         stopRequested_.load(std::memory_order_relaxed);
}

PieceReader::Outcome PieceReader::Hash(std::int64_t firstPiece, std::int64_t count,
                                       Sha1Digest* digests) noexcept {
  const std::int64_t begin = stream_.PieceBegin(firstPiece);
  const std::int64_t end = stream_.PieceEnd(firstPiece + count - 1);
  Cutter cutter{
      .position = begin, .pieceEnd = stream_.PieceEnd(firstPiece), .piece = 0, .digests = digests};
  PieceStatus status = PieceStatus::Hashed;
  try {
    for (std::size_t entry = stream_.FirstEntryOf(firstPiece);
         status == PieceStatus::Hashed && entry < stream_.entryCount() &&
         stream_.EntryBegin(entry) < end;
         ++entry) {
      const std::int64_t entryBegin = stream_.EntryBegin(entry);
      const std::int64_t entryEnd = stream_.EntryEnd(entry);
      // Stream offsets become offsets in the file: for a run over bytes 4 to 8 and a file at 3 to
      // 11, bytes 1 to 5 of the file are read. That file goes on past the run, so its end is not
      // checked and it stays open for the next call.
      status = ReadEntryBytes(entry, std::max(begin, entryBegin) - entryBegin,
                              std::min(end, entryEnd) - entryBegin, entryEnd <= end, &cutter);
    }
  } catch (const std::bad_alloc&) {
    status = PieceStatus::Failed;
  }
  if (status != PieceStatus::Hashed) {
    hasher_.Finish();  // drops the part of a piece, leaving the hasher clean for the next call
  }
  return {.status = status, .hashed = cutter.piece};
}

PieceStatus PieceReader::CheckEmptyEntry(std::size_t entry) noexcept {
  try {
    return ReadEntryBytes(entry, 0, 0, true, nullptr);
  } catch (const std::bad_alloc&) {
    return PieceStatus::Failed;
  }
}

bool PieceReader::OpenEntry(std::size_t entry) {
  if (fileEntry_ == entry) {
    return true;
  }
  file_.Close();
  // Cleared before the open, so that a failure cannot leave the closed file recorded as the
  // current one.
  fileEntry_ = kNoEntry;
  if (!file_.Open(rootPrefix_ + stream_.Entry(entry).relativePath)) {
    return false;
  }
  fileEntry_ = entry;
  if (stream_.Entry(entry).size > static_cast<std::int64_t>(kPieceReadSize)) {
    file_.AdviseSequential();
  }
  return true;
}

PieceStatus PieceReader::ReadEntryBytes(std::size_t entry, std::int64_t from, std::int64_t to,
                                        bool throughEnd, Cutter* cutter) {
  if (ShouldStop()) {
    return PieceStatus::Stopped;
  }
  if (!OpenEntry(entry)) {
    return PieceStatus::Failed;
  }
  for (std::int64_t at = from;;) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(to - at, kPieceReadSize));
    const bool last = at + static_cast<std::int64_t>(want) == to;
    // At the listed end one byte more is asked for: getting it means the file grew.
    const std::size_t ask = want + (last && throughEnd ? 1 : 0);
    // Memory and file offset share their place within a page: offset 5000 is read to byte 904 of
    // the buffer. The extra page in the allocation makes room for this shift.
    std::uint8_t* const into = buffer_.get() + static_cast<std::size_t>(at) % kPageSize;
    const std::int64_t got = file_.ReadAt(into, ask, at);
    // The pieces the bytes that did come complete still count, as when reading stops at the
    // file's end.
    if (got > 0 && cutter != nullptr) {
      Cut(into, std::min(static_cast<std::size_t>(got), want), *cutter);
    }
    // A smaller count means the file is shorter than listed or the read failed, and one more means
    // it grew. An empty file must give 0 for the one byte asked.
    if (got != static_cast<std::int64_t>(want)) {
      return PieceStatus::Failed;
    }
    at += static_cast<std::int64_t>(want);
    if (last) {
      break;
    }
    if (ShouldStop()) {
      return PieceStatus::Stopped;
    }
  }
  if (throughEnd) {
    file_.Close();  // later pieces lie past this file
    fileEntry_ = kNoEntry;
  }
  return PieceStatus::Hashed;
}

void PieceReader::Cut(const std::uint8_t* bytes, std::size_t size, Cutter& cutter) {
  while (size > 0) {
    const auto take = static_cast<std::size_t>(
        std::min(static_cast<std::int64_t>(size), cutter.pieceEnd - cutter.position));
    hasher_.Update(bytes, take);
    bytes += take;
    size -= take;
    cutter.position += static_cast<std::int64_t>(take);
    if (cutter.position == cutter.pieceEnd) {
      cutter.digests[cutter.piece] = hasher_.Finish();
      ++cutter.piece;
      // The last piece ends with the stream: 10 bytes in pieces of 4 have ends at 4, 8 and 10.
      cutter.pieceEnd = std::min(stream_.size(), cutter.pieceEnd + stream_.pieceLength());
    }
  }
}

}  // namespace seedcraft
