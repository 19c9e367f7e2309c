#include "core/piece_hasher.h"

#include <algorithm>
#include <memory>
#include <new>

#include "core/platform/files.h"
#include "core/sha1.h"

namespace seedcraft {
namespace {

// Bounds one read, so an abort is seen within one such read however large the pieces are.
constexpr std::int64_t kMaxReadSize = 4 << 20;

bool IsAborted(const AbortFlag& abortFlag) {
  return abortFlag.load(std::memory_order_relaxed) == 1;
}

}  // namespace

std::int64_t SumFileSizes(const std::vector<ScanEntry>& entries) {
  std::int64_t total = 0;
  for (const ScanEntry& entry : entries) {
    total += entry.size;
  }
  return total;
}

bool HashPieces(std::int32_t pieceLength, const std::string& rootPrefix,
                const std::vector<ScanEntry>& entries, std::vector<std::string>& hashes,
                const ProgressCallback& progress, const AbortFlag& abortFlag) {
  hashes.clear();
  std::unique_ptr<std::uint8_t[]> buffer;
  if (pieceLength > 0) {
    buffer.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(pieceLength) + 1000]());
  }
  const std::int64_t totalSize = SumFileSizes(entries);
  const float step =
      totalSize > 0 ? static_cast<float>(100.0 / (static_cast<double>(totalSize) / pieceLength))
                    : 0.0f;
  float percentDone = 0.0f;
  if (progress) {
    progress(std::string(), 0.0f);
  }
  if (!buffer) {
    return false;
  }

  std::int64_t held = 0;
  const auto finishPiece = [&](std::int64_t size, const std::string& path) {
    hashes.push_back(ToHex(Sha1(buffer.get(), static_cast<std::size_t>(size))));
    if (progress) {
      percentDone = percentDone + step;
      progress(path, percentDone);
    }
  };

  std::string fullPath;
  for (const ScanEntry& entry : entries) {
    if (IsAborted(abortFlag)) {
      return false;
    }
    fullPath = rootPrefix + entry.relativePath;
    platform::InputFile file;
    if (!file.Open(fullPath)) {
      return false;
    }
    file.AdviseSequential();
    std::int64_t fileBytes = 0;
    for (;;) {
      const std::int64_t room = pieceLength - held;
      const std::int64_t got =
          file.Read(buffer.get() + held, static_cast<std::size_t>(std::min(room, kMaxReadSize)));
      if (got < 0) {
        return false;
      }
      if (got == 0) {
        break;
      }
      fileBytes += got;
      if (fileBytes > entry.size) {
        return false;  // the file grew since the scan: its listed length would be wrong
      }
      held += got;
      if (held == pieceLength) {
        finishPiece(held, fullPath);
        held = 0;
      }
      if (IsAborted(abortFlag)) {
        return false;
      }
    }
    if (fileBytes != entry.size) {
      return false;  // the file shrank since the scan
    }
  }

  if (held > 0) {
    finishPiece(held, fullPath);  // the path of the last entry
  }
  if (progress) {
    progress(std::string(), 100.0f);
  }
  return true;
}

}  // namespace seedcraft
