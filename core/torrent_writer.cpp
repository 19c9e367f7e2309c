#include "core/torrent_writer.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/bencode_writer.h"
#include "core/buffered_output.h"
#include "core/platform/files.h"

namespace seedcraft {
namespace {

// Each digest passes through this heap buffer on its way to the file.
constexpr std::size_t kDigestBufferSize = 32;

bool IsMultiFile(const TorrentInfo& record) { return record.multiFile == 1; }

// A single-file record keeps the file's name as the first path component of its one file.
std::string_view SingleFileName(const InfoSection& info) {
  if (info.files.empty() || info.files.front().path.empty()) {
    return {};
  }
  return info.files.front().path.front();
}

// A record that would come out as invalid bencode or as a torrent without content is refused
// before any file is touched: an empty text writes no bytes, so an empty name would leave the
// key "name" without a value. A multi-file record without files writes no name at all.
bool CanBeWritten(const TorrentInfo& record) {
  const InfoSection& info = record.info;
  if (info.pieces.empty()) {
    return false;
  }
  if (IsMultiFile(record)) {
    return info.files.empty() || !info.name.empty();
  }
  return !SingleFileName(info).empty();
}

void WriteKey(BufferedOutput& out, std::string_view key) { WriteBencodeString(out, key); }

void WriteTrackers(BufferedOutput& out, const TorrentInfo& record) {
  WriteOptionalText(out, "announce", record.announce);
  if (record.announceList.empty()) {
    return;
  }
  // Every tracker goes into one tier, in the order the record holds them.
  WriteKey(out, "announce-list");
  out.Put('l');
  out.Put('l');
  for (const std::string& url : record.announceList) {
    WriteBencodeString(out, url);
  }
  out.Put('e');
  out.Put('e');
}

void WriteFileList(BufferedOutput& out, const InfoSection& info) {
  WriteKey(out, "files");
  out.Put('l');
  for (const TorrentFile& file : info.files) {
    out.Put('d');
    WriteKey(out, "length");
    WriteBencodeInteger(out, file.length);
    WriteKey(out, "path");
    out.Put('l');
    for (const std::string& component : file.path) {
      WriteBencodeString(out, component);
    }
    out.Put('e');
    out.Put('e');
  }
  out.Put('e');
}

void WritePieces(BufferedOutput& out, const std::vector<PieceHash>& pieces,
                 std::uint8_t* digest) {
  WriteKey(out, "pieces");
  WriteBencodeStringLength(out, pieces.size() * sizeof(PieceHash::bytes));
  for (const PieceHash& piece : pieces) {
    std::memset(digest, 0, kDigestBufferSize);
    std::memcpy(digest, piece.bytes.data(), piece.bytes.size());
    out.Write(digest, piece.bytes.size());
  }
}

void WriteInfo(BufferedOutput& out, const TorrentInfo& record, std::uint8_t* digest) {
  const InfoSection& info = record.info;
  WriteKey(out, "info");
  out.Put('d');
  if (!IsMultiFile(record)) {
    WriteKey(out, "length");
    WriteBencodeInteger(out, info.files.front().length);
    WriteKey(out, "name");
    WriteBencodeString(out, SingleFileName(info));
  } else if (!info.files.empty()) {
    WriteFileList(out, info);
    WriteKey(out, "name");
    WriteBencodeString(out, info.name);
  }
  WriteKey(out, "piece length");
  WriteBencodeInteger(out, info.pieceLength);
  WritePieces(out, info.pieces, digest);
  if (record.isPrivate == 1) {
    WriteKey(out, "private");
    WriteBencodeInteger(out, 1);
  }
  out.Put('e');
}

// The whole file, keys in bencode's sorted order.
void WriteRecord(BufferedOutput& out, const TorrentInfo& record, std::uint8_t* digest) {
  out.Put('d');
  WriteTrackers(out, record);
  WriteOptionalText(out, "comment", record.comment);
  WriteOptionalText(out, "created by", record.createdBy);
  WriteKey(out, "creation date");
  WriteBencodeInteger(out, record.creationDate);
  WriteKey(out, "encoding");
  WriteBencodeString(out, "UTF-8");
  WriteInfo(out, record, digest);
  WriteOptionalText(out, "publisher", record.publisher);
  WriteOptionalText(out, "publisher-url", record.publisherUrl);
  out.Put('e');
}

}  // namespace

bool WriteTorrent(const std::string& path, TorrentInfo& record) {
  if (!CanBeWritten(record)) {
    return false;
  }
  const std::unique_ptr<std::uint8_t[]> digest(new (std::nothrow)
                                                   std::uint8_t[kDigestBufferSize]);
  if (digest == nullptr) {
    record.error = Code(CreateError::NoMemoryForHash);
    return false;
  }
  try {
    if (!platform::CanWriteFile(path)) {
      return false;
    }
    platform::ReplacementFile replacement;
    if (!replacement.Create(path) && !replacement.CreateInPlace(path)) {
      return false;
    }
    BufferedOutput out(replacement.file());
    WriteRecord(out, record, digest.get());
    return out.Flush() && replacement.Commit();
  } catch (const std::bad_alloc&) {
    // Only the paths of the temporary file allocate; the replacement removes it on the way out.
    return false;
  }
}

}  // namespace seedcraft
