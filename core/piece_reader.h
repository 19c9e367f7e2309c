#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/content_stream.h"
#include "core/platform/files.h"
#include "core/sha1.h"

namespace seedcraft {

enum class PieceStatus : std::uint8_t {
  Hashed,
  Failed,   // a file could not be opened or read, or holds other bytes than its entry lists
  Stopped,  // the abort flag, or the owner's stop request, was seen
};

// Bytes a single read asks for at most: an abort or stop is seen within one such read, and the
// bytes are still in the processor's cache when they are hashed right after it.
inline constexpr std::size_t kPieceReadSize = 256 * 1024;

// Reads consecutive pieces of a content stream and hashes them, one reader per thread. Each file
// is read exactly as its entry lists it: a file that is shorter, longer (one byte past its listed
// end is asked for), missing or unreadable fails the piece it is in. Memory: one buffer of about
// kPieceReadSize, whatever the piece length.
class PieceReader {
 public:
  struct Outcome {
    PieceStatus status = PieceStatus::Hashed;
    std::int64_t hashed = 0;  // leading pieces whose digests were stored
  };

  // Throws std::bad_alloc. All references must outlive the reader.
  PieceReader(const ContentStream& stream, const std::string& rootPrefix,
              const AbortFlag& abortFlag, const std::atomic<bool>& stopRequested);

  // Hashes pieces [firstPiece, firstPiece + count) into digests[0..count).
  Outcome Hash(std::int64_t firstPiece, std::int64_t count, Sha1Digest* digests) noexcept;
  // For the zero-byte entries no piece covers: still there, and still empty.
  PieceStatus CheckEmptyEntry(std::size_t entry) noexcept;

 private:
  struct PageAlignedDelete {
    void operator()(std::uint8_t* bytes) const;
  };
  // Where the bytes read go: the digests of the pieces they complete.
  struct Cutter {
    std::int64_t position;  // stream offset of the next byte
    std::int64_t pieceEnd;  // stream offset where the current piece ends
    std::int64_t piece;     // index of the current piece within the call
    Sha1Digest* digests;
  };

  bool ShouldStop() const;
  bool OpenEntry(std::size_t entry);
  // Reads bytes [from, to) of `entry` into the pieces; `throughEnd` when `to` is its listed end.
  PieceStatus ReadEntryBytes(std::size_t entry, std::int64_t from, std::int64_t to, bool throughEnd,
                             Cutter* cutter);
  void Cut(const std::uint8_t* bytes, std::size_t size, Cutter& cutter);

  static constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);

  const ContentStream& stream_;
  const std::string& rootPrefix_;
  const AbortFlag& abortFlag_;
  const std::atomic<bool>& stopRequested_;
  // A page, kPieceReadSize and the byte that probes for growth: each read lands at the same
  // offset within a page as its bytes have in the file (and so in the page cache). A copy between
  // unlike alignments runs at a fraction of the speed on some processors.
  std::unique_ptr<std::uint8_t[], PageAlignedDelete> buffer_;
  Sha1Hasher hasher_;
  platform::InputFile file_;  // kept open across calls while they stay in one file
  std::size_t fileEntry_ = kNoEntry;
};

}  // namespace seedcraft
