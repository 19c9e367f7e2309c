#include "core/torrent_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bencode_reader.h"
#include "core/bencode_writer.h"
#include "core/buffered_output.h"
#include "core/canonical_bencode.h"
#include "core/platform/file_replacement.h"
#include "core/platform/files.h"
#include "core/torrent_loader.h"
#include "core/unicode_text.h"

namespace seedcraft {
namespace {

// Each digest passes through this heap buffer on its way out.
constexpr std::size_t kDigestBufferSize = 32;
constexpr std::size_t kDigestSize = sizeof(Sha1Digest);

bool IsMultiFile(const TorrentInfo& record) { return record.multiFile == 1; }

// A single-file record keeps the file's name as the first path component of its one file.
std::string_view SingleFileName(const InfoSection& info) {
  if (info.files.empty() || info.files.front().path.empty()) {
    return {};
  }
  return info.files.front().path.front();
}

// A record whose info dictionary is written from the fields, and which would come out as invalid
// bencode or as a torrent without content, is refused before any file is touched: an empty text
// writes no bytes, so an empty name would leave the key "name" without a value. A multi-file
// record without files writes no name at all.
bool CanBeRebuilt(const TorrentInfo& record) {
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

void WriteTrackerList(BufferedOutput& out, const TorrentHead& head) {
  const std::size_t fewest = head.trackerListRule == TrackerListRule::OneOrMore ? 1 : 2;
  if (head.trackers.size() < fewest) {
    return;
  }
  // Every tracker goes into one tier, in the order the list holds them.
  WriteKey(out, "announce-list");
  out.Put('l');
  out.Put('l');
  for (const std::string& url : head.trackers) {
    WriteBencodeString(out, url);
  }
  out.Put('e');
  out.Put('e');
}

// A pair of the loaded file that goes back into the saved one as it stood.
struct KeptText {
  std::string_view key;
  std::string_view pair;
  std::string_view value;  // the end of `pair` after its key
  bool describesInfo = false;
};

// Kept pairs of one dictionary, sorted by their keys' bytes.
using KeptTexts = std::vector<KeptText>;

// Writes kept pairs into their sorted places among the keys the writer writes.
class KeptPairWriter {
 public:
  KeptPairWriter(BufferedOutput& out, const KeptTexts& pairs, bool withInfo = true)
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
  void SkipBefore(std::string_view key) {
    for (; next_ < pairs_.size() && pairs_[next_].key < key; ++next_) {
    }
  }
  // Writes the pairs before `key` whose value is no list or dictionary, and leaves out the others.
  void WriteScalarsBefore(std::string_view key) {
    for (; next_ < pairs_.size() && pairs_[next_].key < key; ++next_) {
      const KeptText& pair = pairs_[next_];
      if (pair.value.front() != 'l' && pair.value.front() != 'd') Write(pair);
    }
  }

 private:
  void Write(const KeptText& pair) {
    if (withInfo_ || !pair.describesInfo) {
      out_.Write(pair.pair);
    }
  }

  BufferedOutput& out_;
  const KeptTexts& pairs_;
  const bool withInfo_;
  std::size_t next_ = 0;
};

// What of the loaded file a save writes back. With `info` empty the info dictionary is rebuilt
// from the fields, with the pairs of `infoPairs` and, file by file, of `filePairs`. Only pairs in
// the strict form of bencode qualify for the places the writer composes, so a save never carries
// the faults of a leniently read file into them.
struct KeptParts {
  std::string_view info;
  std::string editedInfo;  // the bytes `info` views when an edit changed the loaded ones
  KeptTexts pairs;         // of the top-level dictionary
  KeptTexts infoPairs;
  std::vector<KeptTexts> filePairs;  // by the index of their file; may be shorter than the files
};

// The levels a value below the top-level dictionary may have, as far as the reader enters them.
constexpr int kValueLevels = kMaxDepth - 1;

std::string_view Bytes(const LoadedFile& loaded, ByteRange range) {
  return {reinterpret_cast<const char*>(loaded.bytes.get()) + range.start,
          static_cast<std::size_t>(range.size)};
}

KeptText TextOf(const LoadedFile& loaded, const KeptPair& pair) {
  const std::int64_t valueStart = pair.key.start + pair.key.size;
  return {.key = Bytes(loaded, pair.key),
          .pair = Bytes(loaded, pair.pair),
          .value = Bytes(loaded, {valueStart, pair.pair.start + pair.pair.size - valueStart}),
          .describesInfo = pair.describesInfo};
}

// The pairs of one dictionary in their keys' order, a key once: as clients read it, its first
// value wins.
KeptTexts Sorted(KeptTexts all) {
  std::stable_sort(all.begin(), all.end(),
                   [](const KeptText& a, const KeptText& b) { return a.key < b.key; });
  KeptTexts kept;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const bool firstOfItsKey = i == 0 || all[i - 1].key != all[i].key;
    if (firstOfItsKey && IsCanonicalPair(all[i].pair, kValueLevels)) {
      kept.push_back(all[i]);
    }
  }
  return kept;
}

KeptTexts SortedPairs(const LoadedFile& loaded, const std::vector<KeptPair>& pairs) {
  KeptTexts all;
  all.reserve(pairs.size());
  for (const KeptPair& pair : pairs) all.push_back(TextOf(loaded, pair));
  return Sorted(std::move(all));
}

std::vector<KeptTexts> SortedFilePairs(const LoadedFile& loaded, std::size_t fileCount) {
  std::vector<KeptTexts> byFile;
  for (const KeptFilePair& pair : loaded.filePairs) {
    if (pair.file >= fileCount) continue;
    if (byFile.size() <= pair.file) byFile.resize(pair.file + 1);
    byFile[pair.file].push_back(TextOf(loaded, pair.pair));
  }
  for (KeptTexts& pairs : byFile) pairs = Sorted(std::move(pairs));
  return byFile;
}

bool IsPrivate(std::uint8_t flag) { return flag == 1; }

bool NameEdited(const TorrentInfo& record) {
  return IsMultiFile(record) && record.info.name != record.loaded.name;
}

bool PrivateEdited(const TorrentInfo& record) {
  return IsPrivate(record.isPrivate) != IsPrivate(record.loaded.isPrivate);
}

// Whether a key of the info dictionary names the root folder: "name", or its UTF-8 spelling,
// which clients prefer to it.
bool IsNameKey(std::string_view key) {
  return EqualsAsciiLowercase(key, "name") || EqualsAsciiLowercase(key, "name.utf-8");
}

// The loaded info dictionary with the edits of the root folder name and the private flag and
// nothing else: every name key takes the new text (a new "name" goes into its sorted place where
// there was none); "private" goes, and comes back as 1 in its sorted place when set.
std::string EditedInfo(std::string_view info, const TorrentInfo& record) {
  std::vector<DictionaryPair> pairs;
  ListDictionaryPairs(info, kDecoderLevels, pairs);
  const bool renamed = NameEdited(record);
  const bool privateEdited = PrivateEdited(record);
  bool nameToInsert =
      renamed && std::none_of(pairs.begin(), pairs.end(),
                              [](const DictionaryPair& pair) { return IsNameKey(pair.key); });
  bool privateToInsert = privateEdited && IsPrivate(record.isPrivate);
  std::string edited;
  edited.reserve(info.size() + record.info.name.size() + 16);
  BufferedOutput out(edited);
  out.Put('d');
  // Writes what is to be inserted before `key`, or everything still to be inserted at the end.
  const auto insertBefore = [&](std::optional<std::string_view> key) {
    if (nameToInsert && (!key || std::string_view("name") < *key)) {
      WriteKey(out, "name");
      WriteBencodeString(out, record.info.name);
      nameToInsert = false;
    }
    if (privateToInsert && (!key || std::string_view("private") < *key)) {
      WriteKey(out, "private");
      WriteBencodeInteger(out, 1);
      privateToInsert = false;
    }
  };
  for (const DictionaryPair& pair : pairs) {
    const bool privateKey = EqualsAsciiLowercase(pair.key, "private");
    if (privateEdited && privateKey) continue;
    insertBefore(pair.key);
    if (renamed && IsNameKey(pair.key)) {
      out.Write(pair.pair.substr(0, pair.pair.size() - pair.value.size()));
      WriteBencodeString(out, record.info.name);
    } else {
      out.Write(pair.pair);
    }
  }
  insertBefore(std::nullopt);
  out.Put('e');
  if (!out.Flush()) throw std::bad_alloc();
  return edited;
}

KeptParts KeptPartsOf(const TorrentInfo& record) {
  const LoadedFile& loaded = record.loaded;
  KeptParts kept;
  if (loaded.bytes == nullptr) {
    return kept;
  }
  kept.pairs = SortedPairs(loaded, loaded.keptPairs);
  const std::string_view info = Bytes(loaded, loaded.info);
  if (loaded.info.size > 0 && IsWellFormedValue(info, kDecoderLevels)) {
    if (NameEdited(record) || PrivateEdited(record)) {
      kept.editedInfo = EditedInfo(info, record);
      kept.info = kept.editedInfo;
    } else {
      kept.info = info;
    }
    return kept;
  }
  kept.infoPairs = SortedPairs(loaded, loaded.infoPairs);
  kept.filePairs = SortedFilePairs(loaded, record.info.files.size());
  return kept;
}

// What a new file keeps of a loaded one, wherever a save puts the pairs it keeps: nothing.
const KeptTexts kNoPairs;

// The top-level keys up to "info", which is written last.
void WriteHead(BufferedOutput& out, KeptPairWriter& pairs, const TorrentHead& head) {
  out.Put('d');
  pairs.WriteBefore("announce");
  WriteOptionalText(out, "announce", head.announce);
  pairs.WriteBefore("announce-list");
  WriteTrackerList(out, head);
  pairs.WriteBefore("comment");
  WriteOptionalText(out, "comment", head.comment);
  pairs.WriteBefore("created by");
  WriteOptionalText(out, "created by", head.createdBy);
  pairs.WriteBefore("creation date");
  WriteKey(out, "creation date");
  WriteBencodeInteger(out, head.creationDate);
  pairs.WriteBefore("encoding");
  WriteKey(out, "encoding");
  WriteBencodeString(out, "UTF-8");
  pairs.WriteBefore("info");
  WriteKey(out, "info");
}

void WriteSingleFile(BufferedOutput& out, KeptPairWriter& pairs, std::int64_t length,
                     std::string_view name) {
  pairs.WriteBefore("length");
  WriteKey(out, "length");
  WriteBencodeInteger(out, length);
  // A list or dictionary between "length" and "name" would make the loader take the name for
  // another file's: the rare pairs that would stand there with one are left out.
  pairs.WriteScalarsBefore("name");
  WriteKey(out, "name");
  WriteBencodeString(out, name);
}

void WriteFileListStart(BufferedOutput& out, KeptPairWriter& pairs) {
  // "files" must be the first key: only there does the loader take the dictionary for a
  // folder's. The rare pairs that sort before it are left out.
  pairs.SkipBefore("files");
  WriteKey(out, "files");
  out.Put('l');
}

// One file of "files", the components of its path in order; an empty one writes nothing.
template <typename Components>
void WriteFile(BufferedOutput& out, const KeptTexts& kept, std::int64_t length,
               const Components& path) {
  KeptPairWriter pairs(out, kept);
  out.Put('d');
  pairs.WriteBefore("length");
  WriteKey(out, "length");
  WriteBencodeInteger(out, length);
  pairs.WriteBefore("path");
  WriteKey(out, "path");
  out.Put('l');
  for (const std::string_view component : path) {
    WriteBencodeString(out, component);
  }
  out.Put('e');
  pairs.WriteRest();
  out.Put('e');
}

void WriteFileListEnd(BufferedOutput& out, KeptPairWriter& pairs, std::string_view folderName) {
  out.Put('e');
  pairs.WriteBefore("name");
  WriteKey(out, "name");
  WriteBencodeString(out, folderName);
}

void WritePieceLength(BufferedOutput& out, KeptPairWriter& pairs, std::int32_t pieceLength) {
  pairs.WriteBefore("piece length");
  WriteKey(out, "piece length");
  WriteBencodeInteger(out, pieceLength);
  pairs.WriteBefore("pieces");
  WriteKey(out, "pieces");
}

// The length of the value of "pieces", which its digests follow.
void WritePiecesLength(BufferedOutput& out, std::size_t pieceCount) {
  WriteBencodeStringLength(out, pieceCount * kDigestSize);
}

// Where a piece of the record or of the hasher holds its raw digest.
const Sha1Digest& DigestOf(const PieceHash& piece) { return piece.bytes; }
const Sha1Digest& DigestOf(const Sha1Digest& digest) { return digest; }

template <typename Pieces>
void WritePieces(BufferedOutput& out, const DigestBuffer& buffer, const Pieces& pieces) {
  WritePiecesLength(out, pieces.size());
  for (const auto& piece : pieces) {
    buffer.Write(out, DigestOf(piece));
  }
}

// "private" and the end of the info dictionary.
void WriteInfoEnd(BufferedOutput& out, KeptPairWriter& pairs, bool isPrivate) {
  pairs.WriteBefore("private");
  if (isPrivate) {
    WriteKey(out, "private");
    WriteBencodeInteger(out, 1);
  }
  pairs.WriteRest();
  out.Put('e');
}

// The top-level keys after "info", and the end of the file.
void WriteTail(BufferedOutput& out, KeptPairWriter& pairs, const TorrentTail& tail) {
  pairs.WriteBefore("publisher");
  WriteOptionalText(out, "publisher", tail.publisher);
  pairs.WriteBefore("publisher-url");
  WriteOptionalText(out, "publisher-url", tail.publisherUrl);
  pairs.WriteRest();
  out.Put('e');
}

void WriteInfo(BufferedOutput& out, const TorrentInfo& record, const DigestBuffer& digests,
               const KeptParts& kept) {
  const InfoSection& info = record.info;
  KeptPairWriter pairs(out, kept.infoPairs);
  out.Put('d');
  if (!IsMultiFile(record)) {
    WriteSingleFile(out, pairs, info.files.front().length, SingleFileName(info));
  } else if (!info.files.empty()) {
    WriteFileListStart(out, pairs);
    for (std::size_t i = 0; i < info.files.size(); ++i) {
      const TorrentFile& file = info.files[i];
      WriteFile(out, i < kept.filePairs.size() ? kept.filePairs[i] : kNoPairs, file.length,
                file.path);
    }
    WriteFileListEnd(out, pairs, info.name);
  }
  WritePieceLength(out, pairs, info.pieceLength);
  WritePieces(out, digests, info.pieces);
  WriteInfoEnd(out, pairs, IsPrivate(record.isPrivate));
}

// The whole file, keys in bencode's sorted order. A kept info dictionary stands in for the one the
// fields would give; the top-level pairs that describe the loaded one go only beside it.
void WriteRecord(BufferedOutput& out, const TorrentInfo& record, const DigestBuffer& digests,
                 const KeptParts& kept) {
  const bool keepInfo = !kept.info.empty();
  KeptPairWriter pairs(out, kept.pairs, keepInfo);
  WriteHead(out, pairs,
            {.announce = record.announce,
             .trackers = record.announceList,
             .trackerListRule = TrackerListRule::OneOrMore,
             .comment = record.comment,
             .createdBy = record.createdBy,
             .creationDate = record.creationDate});
  if (keepInfo) {
    out.Write(kept.info);
  } else {
    WriteInfo(out, record, digests, kept);
  }
  WriteTail(out, pairs, {.publisher = record.publisher, .publisherUrl = record.publisherUrl});
}

// Clients take exactly as many pieces as the content fills, the last one not empty; the lenient
// reading of a loaded file also takes a last piece that holds nothing (and a content of no
// bytes), where a rebuilt info then holds values read from several places.
bool EveryRebuiltPieceHoldsData(const TorrentInfo& record) {
  if (record.loaded.bytes == nullptr) return true;
  const auto count = static_cast<std::int64_t>(record.info.pieces.size());
  return record.info.totalLength > (count - 1) * std::int64_t{record.info.pieceLength};
}

// A rebuilt multi-file info dictionary leaves empty path components out, so a file whose
// components are all empty would stand in it without a path, which clients refuse.
bool EveryRebuiltFileHasAPath(const TorrentInfo& record) {
  if (!IsMultiFile(record)) return true;
  return std::all_of(record.info.files.begin(), record.info.files.end(),
                     [](const TorrentFile& file) {
                       return std::any_of(file.path.begin(), file.path.end(),
                                          [](const std::string& part) { return !part.empty(); });
                     });
}

// The file in `bytes`, checked by the loader over the zero bytes it reads behind them: whatever
// goes to a file has already loaded.
bool ComposeChecked(const TorrentInfo& record, const DigestBuffer& digests, const KeptParts& kept,
                    std::string& bytes) {
  bytes.clear();
  // The info dictionary makes up nearly all of a large file: one allocation holds it all.
  const std::size_t infoSize =
      kept.info.empty() ? record.info.pieces.size() * kDigestSize : kept.info.size();
  bytes.reserve(infoSize + BufferedOutput::kBufferSize);
  BufferedOutput out(bytes);
  WriteRecord(out, record, digests, kept);
  static constexpr char kPadding[kLoadPadding] = {};
  out.Write(kPadding, sizeof kPadding);
  if (!out.Flush()) return false;
  const std::size_t size = bytes.size() - kLoadPadding;
  const bool loads = WouldLoad(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                               static_cast<std::int64_t>(size));
  bytes.resize(size);
  return loads;
}

// Whether clients read the info dictionary `info` as a folder's: it holds a list under "files".
// The lenient reading may take it for one where they see a single file, whose name a new root
// folder name would change (and which a hybrid's file tree then contradicts).
bool IsFolderInfo(std::string_view info) {
  std::vector<DictionaryPair> pairs;
  ListDictionaryPairs(info, kDecoderLevels, pairs);
  return std::any_of(pairs.begin(), pairs.end(), [](const DictionaryPair& pair) {
    return pair.key == "files" && pair.value.front() == 'l';
  });
}

// Composes the file and checks it with the loader, so that no file is put in place that the
// loader would refuse. A kept info dictionary is judged by what is written, not by the fields the
// lenient reading took from the loaded file (a name it read as empty, say); only a new root
// folder name must not be empty, as no client takes a folder without one, and goes only into a
// dictionary that clients read as a folder's.
bool ComposeLoadable(const TorrentInfo& record, const DigestBuffer& digests, std::string& bytes) {
  const KeptParts kept = KeptPartsOf(record);
  if (kept.info.empty()
          ? !CanBeRebuilt(record) || !EveryRebuiltFileHasAPath(record) ||
                !EveryRebuiltPieceHoldsData(record)
          : NameEdited(record) && (record.info.name.empty() || !IsFolderInfo(kept.info))) {
    return false;
  }
  return ComposeChecked(record, digests, kept, bytes);
}

bool ObtainDigestBuffer(DigestBuffer& digests, TorrentInfo& record) {
  if (!digests.Obtain()) {
    record.error = Code(CreateError::NoMemoryForHash);
    return false;
  }
  return true;
}

}  // namespace

bool DigestBuffer::Obtain() {
  bytes_.reset(new (std::nothrow) std::uint8_t[kDigestBufferSize]);
  return bytes_ != nullptr;
}

void DigestBuffer::Write(BufferedOutput& out, const Sha1Digest& digest) const {
  std::memset(bytes_.get(), 0, kDigestBufferSize);
  std::memcpy(bytes_.get(), digest.data(), digest.size());
  out.Write(bytes_.get(), digest.size());
}

void TorrentStream::Head(const TorrentHead& head) {
  KeptPairWriter none(out_, kNoPairs);
  WriteHead(out_, none, head);
  out_.Put('d');
}

void TorrentStream::SingleFile(std::int64_t length, std::string_view name) {
  KeptPairWriter none(out_, kNoPairs);
  WriteSingleFile(out_, none, length, name);
}

void TorrentStream::BeginFiles() {
  KeptPairWriter none(out_, kNoPairs);
  WriteFileListStart(out_, none);
}

void TorrentStream::File(std::int64_t length, std::span<const std::string_view> path) {
  WriteFile(out_, kNoPairs, length, path);
}

void TorrentStream::EndFiles(std::string_view folderName) {
  KeptPairWriter none(out_, kNoPairs);
  WriteFileListEnd(out_, none, folderName);
}

void TorrentStream::PieceLength(std::int32_t pieceLength) {
  KeptPairWriter none(out_, kNoPairs);
  WritePieceLength(out_, none, pieceLength);
}

void TorrentStream::Pieces(std::span<const Sha1Digest> digests) {
  WritePieces(out_, digests_, digests);
}

void TorrentStream::End(const TorrentTail& tail) {
  KeptPairWriter none(out_, kNoPairs);
  WriteInfoEnd(out_, none, tail.isPrivate);
  WriteTail(out_, none, tail);
}

std::int64_t TorrentStream::SizeFromPieceLength(std::int32_t pieceLength, std::int64_t pieceCount,
                                                const TorrentTail& tail) {
  // The calls of a run, with the digests counted and not written.
  BufferedOutput counted;
  const DigestBuffer unused;
  TorrentStream stream(counted, unused);
  stream.PieceLength(pieceLength);
  WritePiecesLength(counted, static_cast<std::size_t>(pieceCount));
  stream.End(tail);
  return counted.size() + pieceCount * static_cast<std::int64_t>(kDigestSize);
}

bool ComposeTorrent(TorrentInfo& record, std::string& bytes) {
  bytes.clear();
  DigestBuffer digests;
  if (!ObtainDigestBuffer(digests, record)) {
    return false;
  }
  try {
    if (ComposeLoadable(record, digests, bytes)) {
      return true;
    }
  } catch (const std::bad_alloc&) {
  }
  bytes.clear();
  return false;
}

bool WriteTorrent(const std::string& path, TorrentInfo& record) {
  DigestBuffer digests;
  if (!ObtainDigestBuffer(digests, record)) {
    return false;
  }
  try {
    if (!platform::CanWriteFile(path)) {
      return false;
    }
    std::string bytes;
    if (!ComposeLoadable(record, digests, bytes)) {
      return false;
    }
    return platform::ReplaceFile(path, bytes);
  } catch (const std::bad_alloc&) {
    // The replacement removes its temporary file on the way out.
    return false;
  }
}

}  // namespace seedcraft
