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

bool Fail(TorrentInfo& record, LoadError error, const std::string& fileName) {
  record.error = Code(error);
  record.errorFile = fileName;
  return false;
}

// ValidateTorrent, for a record that holds its piece hashes and info hash or had them counted.
bool ValidateDecoded(TorrentInfo& record, Counted counted);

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

bool HasLoadableSize(std::int64_t size) { return size >= 1 && size < kTorrentFileSizeLimit; }

// Decodes and checks the data of a file of a loadable size, as its path `fileName` names it.
bool DecodeLoaded(const std::uint8_t* data, std::int64_t size, const std::string& fileName,
                  TorrentInfo& record) {
  bool failed = false;
  try {
    failed = !DecodeTorrent(data, size, record);
  } catch (const std::bad_alloc&) {
    record.error = Code(LoadError::NoMemoryForData);
    failed = true;
  }
  if (!failed && ValidateTorrent(record)) {
    MergeMainTracker(record);
    return true;
  }
  record.loaded = LoadedFile{};
  const auto error = record.error == Code(LoadError::NoMemoryForData) ? LoadError::NoMemoryForData
                                                                      : LoadError::BadStructure;
  return Fail(record, error, fileName);
}

}  // namespace

bool LoadTorrent(const std::string& fileName, TorrentInfo& record) {
  record = TorrentInfo{};

  std::shared_ptr<const std::uint8_t[]> data;
  std::int64_t length = 0;
  {
    platform::InputFile file;
    if (!file.Open(fileName)) return Fail(record, LoadError::OpenFailed, fileName);
    length = file.Length();
    if (!HasLoadableSize(length)) return Fail(record, LoadError::BadFileSize, fileName);
    const auto size = static_cast<std::size_t>(length);
    // Not value-initialised: the read fills the data, only the padding needs clearing.
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[size + kLoadPadding]);
    if (!buffer) return Fail(record, LoadError::ReadNoMemory, fileName);
    platform::AdviseWholeWrite(buffer.get(), size + kLoadPadding);
    std::memset(buffer.get() + size, 0, kLoadPadding);
    file.AdviseSequential();
    if (file.Read(buffer.get(), size) != length) {
      return Fail(record, LoadError::ReadFailed, fileName);
    }
    try {
      data.reset(buffer.release());
    } catch (const std::bad_alloc&) {
      return Fail(record, LoadError::ReadNoMemory, fileName);
    }
  }

  if (!DecodeLoaded(data.get(), length, fileName, record)) return false;
  record.loaded.bytes = std::move(data);
  try {
    record.loaded.name = record.info.name;
  } catch (const std::bad_alloc&) {
    record.loaded = LoadedFile{};
  }
  record.loaded.isPrivate = record.isPrivate;
  return true;
}

bool WouldLoad(const std::uint8_t* data, std::int64_t size) {
  if (!HasLoadableSize(size)) return false;
  TorrentInfo record;
  bool failed = false;
  Counted counted;
  try {
    failed = !DecodeCounting(data, size, record, counted);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return !failed && ValidateDecoded(record, counted);
}

bool ValidateTorrent(TorrentInfo& record) {
  return ValidateDecoded(
      record, {.pieces = record.info.pieces.size(), .infoHashed = !record.infoHash.empty()});
}

namespace {

bool ValidateDecoded(TorrentInfo& record, Counted counted) {
  const InfoSection& info = record.info;
  if (info.files.empty() || info.files.back().path.empty()) return false;
  if (!counted.infoHashed || counted.pieces == 0) return false;

  std::int64_t total = 0;
  // No client can use a file of negative size, even where the totals still add up.
  for (const TorrentFile& file : info.files) {
    if (file.length < 0 || !AddChecked(total, file.length, total)) return false;
  }
  if (info.pieceLength < 16384) return false;

  const auto count = static_cast<std::int64_t>(counted.pieces);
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

}  // namespace

}  // namespace seedcraft
