#include "core/torrent_loader.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/bencode_reader.h"
#include "core/checked_arithmetic.h"
#include "core/platform/files.h"
#include "core/platform/memory.h"

namespace seedcraft {
namespace {

// Bounds of a .torrent file's size: at least one byte and below this many.
constexpr std::int64_t kFileSizeLimit = 20'000'000;
// Zero bytes kept behind the data: every scan of the reader stops at the first of them.
constexpr std::size_t kPadding = 10;

bool Fail(TorrentInfo& record, LoadError error, const std::string& fileName) {
  record.error = Code(error);
  record.errorFile = fileName;
  return false;
}

// Puts the main tracker first in the list unless the list already holds it, letter case included.
// Without memory for the new item the list stays as it was.
void MergeMainTracker(TorrentInfo& record) {
  if (record.announce.empty()) return;
  for (const std::string& url : record.announceList) {
    if (url == record.announce) return;
  }
  try {
    std::string url = record.announce;
    record.announceList.insert(record.announceList.begin(), std::move(url));
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

bool LoadTorrent(const std::string& fileName, TorrentInfo& record) {
  record = TorrentInfo{};

  std::unique_ptr<std::uint8_t[]> data;
  std::int64_t length = 0;
  {
    platform::InputFile file;
    if (!file.Open(fileName)) return Fail(record, LoadError::OpenFailed, fileName);
    length = file.Length();
    if (length < 1 || length >= kFileSizeLimit) {
      return Fail(record, LoadError::BadFileSize, fileName);
    }
    const auto size = static_cast<std::size_t>(length);
    // Not value-initialised: the read fills the data, only the padding needs clearing.
    data.reset(new (std::nothrow) std::uint8_t[size + kPadding]);
    if (!data) return Fail(record, LoadError::ReadNoMemory, fileName);
    platform::AdviseWholeWrite(data.get(), size + kPadding);
    std::memset(data.get() + size, 0, kPadding);
    file.AdviseSequential();
    if (file.Read(data.get(), size) != length) {
      return Fail(record, LoadError::ReadFailed, fileName);
    }
  }

  bool failed = false;
  try {
    std::int64_t position = 0;
    DecodeValue(0, 0, length - 1, std::string(), data.get(), record, position, failed);
  } catch (const std::bad_alloc&) {
    record.error = Code(LoadError::NoMemoryForData);
    failed = true;
  }
  data.reset();

  if (!failed && ValidateTorrent(record)) {
    MergeMainTracker(record);
    return true;
  }
  const auto error = record.error == Code(LoadError::NoMemoryForData) ? LoadError::NoMemoryForData
                                                                      : LoadError::BadStructure;
  return Fail(record, error, fileName);
}

bool ValidateTorrent(TorrentInfo& record) {
  const InfoSection& info = record.info;
  if (info.files.empty() || info.files.back().path.empty()) return false;
  if (record.infoHash.empty() || info.pieces.empty()) return false;

  std::int64_t total = 0;
  for (const TorrentFile& file : info.files) {
    if (!AddChecked(total, file.length, total)) return false;
  }
  if (info.pieceLength < 16384) return false;

  const auto count = static_cast<std::int64_t>(info.pieces.size());
  std::int64_t covered = 0;
  std::int64_t coveredButLast = 0;
  if (!MultiplyChecked(info.pieceLength, count, covered) ||
      !MultiplyChecked(info.pieceLength, count - 1, coveredButLast)) {
    return false;
  }
  if (total > covered || total < coveredButLast) return false;

  record.info.totalLength = total;
  if (record.multiFile == 1) return true;
  return info.files.size() == 1 && info.files.front().path.size() == 1;
}

}  // namespace seedcraft
