#include "core/torrent_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/bencode_reader.h"
#include "core/bencode_writer.h"
#include "core/buffered_output.h"
#include "core/canonical_bencode.h"
#include "core/platform/files.h"
#include "core/torrent_loader.h"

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

void WriteTrackerList(BufferedOutput& out, const TorrentInfo& record) {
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

// A top-level pair of the loaded file that goes back into the saved one as it stood.
struct KeptText {
  std::string_view key;
  std::string_view pair;
  bool describesInfo = false;
};

// What of the loaded file a save can write back: the info dictionary (empty when it must be
// rebuilt from the fields) and the top-level pairs without a field, sorted by their keys' bytes.
// Only bytes in the strict form of bencode qualify, so a save never carries the faults of a
// leniently read file into the new one.
struct KeptParts {
  std::string_view info;
  std::vector<KeptText> pairs;
};

// The levels a value below the top-level dictionary may have, as far as the reader enters them.
constexpr int kValueLevels = kMaxDepth - 1;

std::string_view Bytes(const LoadedFile& loaded, ByteRange range) {
  return {reinterpret_cast<const char*>(loaded.bytes.get()) + range.start,
          static_cast<std::size_t>(range.size)};
}

KeptParts KeptPartsOf(const TorrentInfo& record) {
  const LoadedFile& loaded = record.loaded;
  KeptParts kept;
  if (loaded.bytes == nullptr) {
    return kept;
  }
  if (loaded.info.size > 0 && IsCanonicalValue(Bytes(loaded, loaded.info), kValueLevels)) {
    kept.info = Bytes(loaded, loaded.info);
  }
  std::vector<KeptText> all;
  all.reserve(loaded.keptPairs.size());
  for (const KeptPair& pair : loaded.keptPairs) {
    all.push_back({Bytes(loaded, pair.key), Bytes(loaded, pair.pair), pair.describesInfo});
  }
  // A key may stand once; as in the lenient reading, its last value wins.
  std::stable_sort(all.begin(), all.end(),
                   [](const KeptText& a, const KeptText& b) { return a.key < b.key; });
  for (std::size_t i = 0; i < all.size(); ++i) {
    const bool lastOfItsKey = i + 1 == all.size() || all[i + 1].key != all[i].key;
    if (lastOfItsKey && IsCanonicalPair(all[i].pair, kValueLevels)) {
      kept.pairs.push_back(all[i]);
    }
  }
  return kept;
}

// Writes the kept pairs into their sorted places among the keys the writer writes.
class KeptPairWriter {
 public:
  KeptPairWriter(BufferedOutput& out, const std::vector<KeptText>& pairs, bool withInfo)
      : out_(out), pairs_(pairs), withInfo_(withInfo) {}

  void WriteBefore(std::string_view key) {
    for (; next_ < pairs_.size() && pairs_[next_].key < key; ++next_) {
      Write(pairs_[next_]);
    }
  }
  void WriteRest() {
    for (; next_ < pairs_.size(); ++next_) {
      Write(pairs_[next_]);
    }
  }

 private:
  void Write(const KeptText& pair) {
    if (withInfo_ || !pair.describesInfo) {
      out_.Write(pair.pair);
    }
  }

  BufferedOutput& out_;
  const std::vector<KeptText>& pairs_;
  const bool withInfo_;
  std::size_t next_ = 0;
};

// The whole file, keys in bencode's sorted order. With `keepInfo` the loaded info dictionary
// stands in for the one the fields would give.
void WriteRecord(BufferedOutput& out, const TorrentInfo& record, std::uint8_t* digest,
                 const KeptParts& kept, bool keepInfo) {
  KeptPairWriter pairs(out, kept.pairs, keepInfo);
  out.Put('d');
  pairs.WriteBefore("announce");
  WriteOptionalText(out, "announce", record.announce);
  pairs.WriteBefore("announce-list");
  WriteTrackerList(out, record);
  pairs.WriteBefore("comment");
  WriteOptionalText(out, "comment", record.comment);
  pairs.WriteBefore("created by");
  WriteOptionalText(out, "created by", record.createdBy);
  pairs.WriteBefore("creation date");
  WriteKey(out, "creation date");
  WriteBencodeInteger(out, record.creationDate);
  pairs.WriteBefore("encoding");
  WriteKey(out, "encoding");
  WriteBencodeString(out, "UTF-8");
  pairs.WriteBefore("info");
  if (keepInfo) {
    WriteKey(out, "info");
    out.Write(kept.info);
  } else {
    WriteInfo(out, record, digest);
  }
  pairs.WriteBefore("publisher");
  WriteOptionalText(out, "publisher", record.publisher);
  pairs.WriteBefore("publisher-url");
  WriteOptionalText(out, "publisher-url", record.publisherUrl);
  pairs.WriteRest();
  out.Put('e');
}

// The bytes of the file in memory, followed by the zero bytes the loader reads behind them.
class Composed {
 public:
  bool Compose(const TorrentInfo& record, std::uint8_t* digest, const KeptParts& kept,
               bool keepInfo) {
    bytes_.clear();
    BufferedOutput out(bytes_);
    WriteRecord(out, record, digest, kept, keepInfo);
    static constexpr char kPadding[kLoadPadding] = {};
    out.Write(kPadding, sizeof kPadding);
    return out.Flush();
  }

  std::string_view file() const { return {bytes_.data(), bytes_.size() - kLoadPadding}; }

  bool Loads(TorrentInfo& reloaded) const {
    return LoadTorrentData(reinterpret_cast<const std::uint8_t*>(bytes_.data()),
                           static_cast<std::int64_t>(file().size()), reloaded);
  }

 private:
  std::string bytes_;
};

// Whether `reloaded` holds what `record` holds in the fields of the info dictionary: then the
// loaded dictionary still says what the record says, and nothing in it was edited.
bool SameInfoFields(const TorrentInfo& record, const TorrentInfo& reloaded) {
  const InfoSection& ours = record.info;
  const InfoSection& theirs = reloaded.info;
  if (record.multiFile != reloaded.multiFile || record.isPrivate != reloaded.isPrivate ||
      ours.name != theirs.name || ours.pieceLength != theirs.pieceLength ||
      ours.files.size() != theirs.files.size() || ours.pieces.size() != theirs.pieces.size()) {
    return false;
  }
  for (std::size_t i = 0; i < ours.files.size(); ++i) {
    if (ours.files[i].length != theirs.files[i].length ||
        ours.files[i].path != theirs.files[i].path) {
      return false;
    }
  }
  for (std::size_t i = 0; i < ours.pieces.size(); ++i) {
    if (ours.pieces[i].bytes != theirs.pieces[i].bytes) {
      return false;
    }
  }
  return true;
}

// Composes the file and checks it with the loader, so that no file is put in place that the
// loader would refuse. The loaded info dictionary is kept where it still holds the record's
// values; otherwise the dictionary is rebuilt from the fields. The fields that the editor edits
// are compared first, so that such an edit costs one composition and one check.
bool ComposeLoadable(const TorrentInfo& record, std::uint8_t* digest, Composed& composed) {
  const KeptParts kept = KeptPartsOf(record);
  const bool editedFieldsAsLoaded =
      record.info.name == record.loaded.name && record.isPrivate == record.loaded.isPrivate;
  TorrentInfo reloaded;
  if (!kept.info.empty() && editedFieldsAsLoaded && composed.Compose(record, digest, kept, true) &&
      composed.Loads(reloaded) && SameInfoFields(record, reloaded)) {
    return true;
  }
  return composed.Compose(record, digest, kept, false) && composed.Loads(reloaded);
}

// The checked bytes go to the file in blocks of the output buffer's size, the system calls the
// streamed tokens used to make.
bool WriteBlocks(platform::OutputFile& file, std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += BufferedOutput::kBufferSize) {
    if (!file.Write(bytes.data() + at, std::min(BufferedOutput::kBufferSize, bytes.size() - at))) {
      return false;
    }
  }
  return true;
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
    Composed composed;
    if (!ComposeLoadable(record, digest.get(), composed)) {
      return false;
    }
    platform::ReplacementFile replacement;
    if (!replacement.Create(path) && !replacement.CreateInPlace(path)) {
      return false;
    }
    return WriteBlocks(replacement.file(), composed.file()) && replacement.Commit();
  } catch (const std::bad_alloc&) {
    // The replacement removes its temporary file on the way out.
    return false;
  }
}

}  // namespace seedcraft
