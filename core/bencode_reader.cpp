#include "core/bencode_reader.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "core/canonical_bencode.h"
#include "core/hex_text.h"
#include "core/info_digest.h"
#include "core/platform/memory.h"
#include "core/text_decoding.h"
#include "core/unicode_text.h"

namespace seedcraft {
namespace {

// Longest integer body and longest string length prefix that a token may have.
constexpr std::int64_t kMaxTokenDigits = 17;

bool IsDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }
std::uint8_t Lower(std::uint8_t byte) {
  return static_cast<std::uint8_t>(AsciiLower(static_cast<char>(byte)));
}

// Reads the "<digits>:" prefix at `position`: the declared length and the index after the ":".
// False when the prefix is not 1 to 17 digits followed by ":".
bool ReadLengthPrefix(const std::uint8_t* data, std::int64_t position, std::int64_t& length,
                      std::int64_t& start) {
  std::int64_t digits = 0;
  std::int64_t value = 0;
  // The scan stops at the first byte that is not a digit, at the latest at the zero padding.
  while (IsDigit(data[position + digits])) {
    if (digits == kMaxTokenDigits) return false;
    value = value * 10 + (data[position + digits] - '0');
    ++digits;
  }
  if (digits == 0 || data[position + digits] != ':') return false;
  length = value;
  start = position + digits + 1;
  return true;
}

std::string_view Bytes(const std::uint8_t* data, std::int64_t start, std::int64_t length) {
  return {reinterpret_cast<const char*>(data) + start, static_cast<std::size_t>(length)};
}

constexpr std::int64_t kDigestSize = 20;

// The prefix of a "pieces" string: L, a multiple of 20 and at least 20, and s as for any string.
bool ReadPiecesPrefix(const std::uint8_t* data, std::int64_t position, std::int64_t last,
                      std::int64_t& length, std::int64_t& start) {
  // "pieces" needs two bytes of the data after it, where another string needs one.
  return ReadLengthPrefix(data, position, length, start) && length >= 1 &&
         length <= last - start - 1 && length % kDigestSize == 0;
}

template <typename Item>
bool Append(std::vector<Item>& list, Item item, TorrentInfo& record) {
  try {
    list.push_back(std::move(item));
    return true;
  } catch (const std::bad_alloc&) {
    record.error = Code(LoadError::NoMemoryForData);
    return false;
  }
}

// What became of a key/value pair.
enum class Outcome : std::uint8_t {
  Ignored,  // no field takes this key with a value of this type
  Stored,   // a field took the value, even where it stayed as it was ("private" 0)
  Refused,  // the walk fails: "path" outside a multi-file torrent, or no memory
};

Outcome Stored(bool succeeded) { return succeeded ? Outcome::Stored : Outcome::Refused; }

bool AddFileEntry(TorrentInfo& record, bool& entryAdded) {
  if (entryAdded) return true;
  if (!Append(record.info.files, TorrentFile{}, record)) return false;
  entryAdded = true;
  return true;
}

void ApplyEncoding(std::string_view value, TorrentInfo& record) {
  if (EqualsAsciiLowercase(value, "ascii") || EqualsAsciiLowercase(value, "ansi")) {
    record.encoding = TextEncoding::Ansi;
  } else if (EqualsAsciiLowercase(value, "utf-8") || EqualsAsciiLowercase(value, "utf 8")) {
    record.encoding = TextEncoding::Utf8;
  } else if (EqualsAsciiLowercase(value, "unicode")) {
    record.encoding = TextEncoding::Utf16;
  }
}

Outcome ApplyText(std::string_view key, std::string&& value, TorrentInfo& record,
                  bool& entryAdded) {
  if (key == "created by") {
    record.createdBy = std::move(value);
  } else if (key == "encoding") {
    ApplyEncoding(value, record);
  } else if (key == "comment") {
    record.comment = std::move(value);
  } else if (key == "announce") {
    record.announce = std::move(value);
  } else if (key == "announce-list") {
    return Stored(Append(record.announceList, std::move(value), record));
  } else if (key == "path") {
    if (record.multiFile != 1 || record.info.files.empty()) return Outcome::Refused;
    return Stored(Append(record.info.files.back().path, std::move(value), record));
  } else if (key == "name") {
    if (record.multiFile == 1) {
      record.info.name = std::move(value);
    } else {
      return Stored(AddFileEntry(record, entryAdded) &&
                    Append(record.info.files.back().path, std::move(value), record));
    }
  } else if (key == "publisher") {
    record.publisher = std::move(value);
  } else if (key == "publisher-url") {
    record.publisherUrl = std::move(value);
  } else {
    return Outcome::Ignored;
  }
  return Outcome::Stored;
}

Outcome ApplyInteger(std::string_view key, std::int64_t value, TorrentInfo& record,
                     bool& entryAdded) {
  if (key == "creation date") {
    record.creationDate = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  } else if (key == "length") {
    if (!AddFileEntry(record, entryAdded)) return Outcome::Refused;
    record.info.files.back().length = value;
  } else if (key == "piece length") {
    record.info.pieceLength = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  } else if (key == "private") {
    if (value == 1) record.isPrivate = 1;
  } else {
    return Outcome::Ignored;
  }
  return Outcome::Stored;
}

// Every known key is short ASCII; a longer key is unknown whatever its letters.
class LoweredKey {
 public:
  explicit LoweredKey(std::string_view key) : size_(key.size()) {
    if (size_ > sizeof letters_) return;
    for (std::size_t i = 0; i < size_; ++i) letters_[i] = AsciiLower(key[i]);
  }
  bool CanBeKnown() const { return size_ > 0 && size_ <= sizeof letters_; }
  std::string_view view() const { return {letters_, size_}; }

 private:
  char letters_[20];
  std::size_t size_;
};

Outcome ApplyLowered(std::string_view lowerKey, KeyValue value, TorrentInfo& record,
                     bool& entryAdded) {
  if (auto* text = std::get_if<std::string>(&value)) {
    return ApplyText(lowerKey, std::move(*text), record, entryAdded);
  }
  return ApplyInteger(lowerKey, std::get<std::int64_t>(value), record, entryAdded);
}

// What a dictionary is to a save, which keeps the pairs of some of them that feed no field.
enum class Level : std::uint8_t {
  Other,
  Document,  // the walk's first call, around the top-level dictionary
  Top,       // the top-level dictionary
  Info,      // the value of an "info" key
  FileList,  // the list after the "files" marker of an info dictionary
  File,      // a dictionary in that list
};

bool IsOneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
  const LoweredKey lowered(key);
  if (!lowered.CanBeKnown()) return false;
  for (std::string_view field : keys) {
    if (lowered.view() == field) return true;
  }
  return false;
}

// Keys that a save writes from the record, or that it must not write beside the record's own
// values: the known keys, the walk's markers, and the ".utf-8" spellings of the texts, which
// clients prefer to the plain key and which would bring back a text the user replaced. An info
// dictionary rebuilt from the fields is one of the first version: the second version's keys,
// which describe the files again, would contradict it.
bool NamesWrittenField(Level level, std::string_view key) {
  switch (level) {
    case Level::Top:
      return IsOneOf(key, {"announce", "announce-list", "comment", "comment.utf-8", "created by",
                           "created by.utf-8", "creation date", "encoding", "files", "info",
                           "length", "name", "path", "piece length", "pieces", "private",
                           "publisher", "publisher.utf-8", "publisher-url",
                           "publisher-url.utf-8"});
    case Level::Info:
      return IsOneOf(key, {"files", "length", "name", "name.utf-8", "path", "piece length",
                           "pieces", "private", "file tree", "meta version"});
    case Level::File:
      return IsOneOf(key, {"length", "path", "path.utf-8"});
    default:
      return true;
  }
}

// "piece layers" hashes the files of the one info dictionary beside it.
bool IsPieceLayersKey(std::string_view key) { return EqualsAsciiLowercase(key, "piece layers"); }

// Keys of the v2 layout whose values describe the files again in a form the record does not
// hold; their values are stepped over whole.
bool IsSteppedOverKey(std::string_view key) {
  return EqualsAsciiLowercase(key, "file tree") || IsPieceLayersKey(key);
}

// Grow with every text that reads otherwise in the record's encoding than it would as UTF-8, and
// with every one of them read as UTF-16.
struct TextCounts {
  std::uint64_t foreign = 0;
  std::uint64_t utf16 = 0;
  bool operator==(const TextCounts&) const = default;
};

// State of one walk over the data, shared by all its levels.
struct Walk {
  std::int64_t last;
  const std::uint8_t* data;
  TorrentInfo& record;
  std::int64_t& position;
  bool& failed;
  // Grows with every value a field takes and every marker the walk acts on ("files", "pieces",
  // the info dictionary): a value read while it stands still fed nothing into the record.
  std::uint64_t effects = 0;
  TextCounts texts;
  // A check of loadability: the hashes are only counted, the info dictionary is only found, and
  // nothing is kept for a save.
  bool counting = false;
  Counted counted;
  // Top-level dictionaries begun: clients read the first value of a file alone.
  int topDictionaries = 0;
  // Whether the info dictionary that clients read has closed: the first of the first top-level
  // dictionary under the key "info" spelt so.
  bool clientsInfoRead = false;
  // The digest of the innermost info dictionary open, in a walk that stores what it reads.
  InfoDigest* openInfo = nullptr;
};

void Apply(Walk& walk, const std::string& key, KeyValue value, bool& entryAdded) {
  const LoweredKey lowered(key);
  if (!lowered.CanBeKnown()) return;
  switch (ApplyLowered(lowered.view(), std::move(value), walk.record, entryAdded)) {
    case Outcome::Stored:
      ++walk.effects;
      break;
    case Outcome::Refused:
      walk.failed = true;
      break;
    case Outcome::Ignored:
      break;
  }
}

// A string token passed over without decoding it.
void SkipString(Walk& walk) {
  std::int64_t length = 0;
  std::int64_t start = 0;
  if (!ReadLengthPrefix(walk.data, walk.position, length, start) ||
      length > walk.last - start) {
    walk.failed = true;
    return;
  }
  walk.position = start + length;
}

// The "pieces" string at the position: stored, or in a check only counted.
bool ReadPieces(Walk& walk) {
  std::int64_t length = 0;
  std::int64_t start = 0;
  if (!ReadPiecesPrefix(walk.data, walk.position, walk.last, length, start)) return false;
  if (!walk.counting) {
    if (walk.openInfo != nullptr) walk.openInfo->HashAhead(walk.data + start + length);
    return ParsePieces(walk.record, walk.data, walk.position, walk.last);
  }
  walk.counted.pieces = static_cast<std::size_t>(length / kDigestSize);
  walk.position = start + length;
  return true;
}

void SkipLevel(Walk& walk, int depth);

// Passes over the value token at the position, read at level `depth`, by the grammar and the
// nesting limit of the walk, so that the walk goes on where it would have gone on, but with
// nothing applied.
void SkipValue(Walk& walk, int depth) {
  const std::uint8_t byte = Lower(walk.data[walk.position]);
  if (byte == 'd' || byte == 'l') {
    ++walk.position;
    SkipLevel(walk, depth + 1);
  } else if (byte == 'i') {
    ParseInteger(walk.data, walk.position, walk.failed);
  } else if (IsDigit(byte)) {
    SkipString(walk);
  } else {
    ++walk.position;
    walk.failed = true;
  }
}

void SkipLevel(Walk& walk, int depth) {
  if (depth > kMaxDepth || walk.failed) return;
  for (;;) {
    if (Lower(walk.data[walk.position]) == 'e') {
      ++walk.position;
      return;
    }
    SkipValue(walk, depth);
    if (walk.failed || walk.position > walk.last) return;
  }
}

// A pair of a dictionary whose pairs a save may keep, while its value is read.
struct PairReading {
  bool open = false;
  bool keepable = false;
  std::uint64_t effects = 0;
  TextCounts texts;  // before the key was read
  KeptPair kept;
};

void OpenPair(const Walk& walk, TextCounts textsBeforeKey, Level level, std::int64_t tokenStart,
              std::string_view key, PairReading& pair) {
  std::int64_t length = 0;
  std::int64_t start = 0;
  ReadLengthPrefix(walk.data, tokenStart, length, start);
  pair.open = true;
  pair.keepable = !NamesWrittenField(level, key);
  pair.effects = walk.effects;
  pair.texts = textsBeforeKey;
  pair.kept = KeptPair{.key = {start, length},
                       .pair = {tokenStart, 0},
                       .describesInfo = level == Level::Top && IsPieceLayersKey(key)};
}

// Keeps the pair when it fed no field and reads the same once the saved file declares UTF-8: its
// texts were read as UTF-8, or its bytes are UTF-8 (what every other client reads them as). Read
// as UTF-16, its keys matched no field whatever they say, so that it feeding none tells nothing.
void ClosePair(Walk& walk, PairReading& pair, std::vector<KeptPair>& kept) {
  pair.open = false;
  if (!pair.keepable || walk.effects != pair.effects || walk.texts.utf16 != pair.texts.utf16) {
    return;
  }
  pair.kept.pair.size = walk.position - pair.kept.pair.start;
  if (walk.texts.foreign != pair.texts.foreign &&
      !IsWellFormedUtf8(Bytes(walk.data, pair.kept.pair.start, pair.kept.pair.size))) {
    return;
  }
  if (!Append(kept, pair.kept, walk.record)) walk.failed = true;
}

// Counts the text token just read in the record's encoding where it reads otherwise than as UTF-8.
void CountText(Walk& walk, std::int64_t tokenStart) {
  const TextEncoding encoding = walk.record.encoding;
  if (encoding == TextEncoding::Utf8) return;
  const std::string_view token = Bytes(walk.data, tokenStart, walk.position - tokenStart);
  // The length prefix is ASCII; an empty text reads as empty in every encoding.
  if (encoding == TextEncoding::Utf16) {
    if (token.find(':') + 1 == token.size()) return;
    ++walk.texts.utf16;
  } else if (IsAscii(token)) {
    return;
  }
  ++walk.texts.foreign;
}

// The pairs of a file's dictionary go with the file that is last when the dictionary closes: the
// one its "length" made, or the one before it that its "path" went on.
void KeepFilePairs(Walk& walk, std::vector<KeptPair>& pairs) {
  LoadedFile& loaded = walk.record.loaded;
  if (pairs.empty() || walk.record.info.files.empty()) return;
  const std::size_t file = walk.record.info.files.size() - 1;
  for (const KeptPair& pair : pairs) {
    if (!Append(loaded.filePairs, KeptFilePair{.file = file, .pair = pair}, walk.record)) {
      walk.failed = true;
      return;
    }
  }
}

// The level of a container opened inside a level of kind `parent`: the top-level dictionary, the
// value of its "info" key (the one that clients read), the list after the "files" marker, a
// dictionary in that list.
Level ChildLevel(Level parent, std::uint8_t type, bool infoValue, bool afterFilesMarker) {
  if (type == 'd' && parent == Level::Document) return Level::Top;
  if (infoValue && parent == Level::Top) return Level::Info;
  if (type == 'l' && parent == Level::Info && afterFilesMarker) return Level::FileList;
  if (type == 'd' && parent == Level::FileList) return Level::File;
  return Level::Other;
}

void DecodeLevel(Walk& walk, int depth, char containerType, const std::string& key, Level level,
                 std::vector<KeptPair>* keptPairs);

// Enters the container that opens at the position, and hands what a save keeps of it to the
// record: an info dictionary's range and pairs, a file's pairs with its file. An `infoStart` above
// 0 makes the container the value of an "info" key, whose bytes are hashed once it closes.
void DecodeChild(Walk& walk, int depth, std::uint8_t type, const std::string& currentKey,
                 Level childLevel, std::int64_t infoStart) {
  std::vector<KeptPair> childPairs;
  std::vector<KeptPair>* keptPairs = nullptr;
  if (childLevel == Level::Top) ++walk.topDictionaries;
  if (!walk.counting && childLevel == Level::Top && walk.topDictionaries == 1) {
    keptPairs = &walk.record.loaded.keptPairs;
  } else if (!walk.counting && (childLevel == Level::Info || childLevel == Level::File)) {
    keptPairs = &childPairs;
  }
  ++walk.position;
  const TextCounts textsAtInfo = walk.texts;
  const TextEncoding encodingAtInfo = walk.record.encoding;
  std::optional<InfoDigest> digest;
  InfoDigest* const outerInfo = walk.openInfo;
  if (infoStart > 0 && !walk.counting) walk.openInfo = &digest.emplace(walk.data + infoStart);
  DecodeLevel(walk, depth + 1, static_cast<char>(type), currentKey, childLevel, keptPairs);
  walk.openInfo = outerInfo;
  if (childLevel == Level::File && keptPairs != nullptr) KeepFilePairs(walk, childPairs);
  if (infoStart == 0) return;
  TorrentInfo& record = walk.record;
  const std::int64_t position = walk.position;
  if (infoStart >= position) {
    walk.failed = true;
    return;
  }
  ++walk.effects;
  if (walk.counting) {
    walk.counted.infoHashed = true;
    return;
  }
  record.infoHash = ToHex(digest->Finish(walk.data + position));
  if (childLevel != Level::Info) return;
  // Every info dictionary gives the hash shown, by the lenient rule; a save keeps the one that
  // clients read, so that the torrent it writes is the one they knew.
  if (walk.topDictionaries != 1 || currentKey != "info" || walk.clientsInfoRead) return;
  walk.clientsInfoRead = true;
  // An info that leaves UTF-16 in effect would make the saved file's keys after it unreadable
  // to the lenient reading.
  const bool readsAsUtf8 = walk.texts == textsAtInfo &&
                           (walk.record.encoding == encodingAtInfo ||
                            walk.record.encoding != TextEncoding::Utf16);
  // Its end as the decoders of the field find it: deeper than the walk goes, the walk closes its
  // levels early.
  const std::size_t size = WellFormedValueSize(
      Bytes(walk.data, infoStart, walk.last + 1 - infoStart), kDecoderLevels);
  record.loaded.info = readsAsUtf8 && size > 0
                           ? ByteRange{infoStart, static_cast<std::int64_t>(size)}
                           : ByteRange{};
  record.loaded.infoPairs = std::move(childPairs);
}

void DecodeLevel(Walk& walk, int depth, char containerType, const std::string& key, Level level,
                 std::vector<KeptPair>* keptPairs) {
  if (depth > kMaxDepth || walk.failed) return;

  TorrentInfo& record = walk.record;
  const std::uint8_t* const data = walk.data;
  std::int64_t& position = walk.position;
  std::string currentKey = key;
  bool keyPending = false;
  bool entryAdded = false;
  // Set by a v2 key read where a key is expected: its value is stepped over, and the key that
  // was current before it stays current.
  bool skipPending = false;
  // Set by the "files" marker until the token after it.
  bool afterFilesMarker = false;
  std::int64_t infoStart = 0;
  const bool inDictionary = containerType == 'd';
  const bool inList = containerType == 'l';
  PairReading pair;

  for (;;) {
    const std::int64_t tokenStart = position;
    const std::uint8_t byte = Lower(data[position]);
    const bool filesMarkerBefore = afterFilesMarker;
    afterFilesMarker = false;
    if (skipPending && byte != 'e') {
      SkipValue(walk, depth);
      skipPending = false;
    } else if (byte == 'd' || byte == 'l') {
      const bool infoValue =
          byte == 'd' && infoStart > 0 && EqualsAsciiLowercase(currentKey, "info");
      DecodeChild(walk, depth, byte, currentKey,
                  ChildLevel(level, byte, infoValue, filesMarkerBefore), infoValue ? infoStart : 0);
      keyPending = false;
      entryAdded = false;
    } else if (byte == 'i') {
      const std::int64_t value = ParseInteger(data, position, walk.failed);
      if (!walk.failed) {
        if (inDictionary && keyPending) {
          keyPending = false;
          Apply(walk, currentKey, value, entryAdded);
        } else if (inList) {
          Apply(walk, currentKey, value, entryAdded);
        }
      }
    } else if (IsDigit(byte)) {
      if (keyPending && EqualsAsciiLowercase(currentKey, "pieces")) {
        keyPending = false;
        if (ReadPieces(walk)) {
          ++walk.effects;
        } else {
          walk.failed = true;
        }
      } else {
        std::string text = ParseString(data, position, walk.last, record.encoding, walk.failed);
        if (walk.failed) return;
        const TextCounts textsBefore = walk.texts;
        CountText(walk, tokenStart);
        if (inDictionary) {
          if (EqualsAsciiLowercase(text, "files") && EqualsAsciiLowercase(currentKey, "info")) {
            record.multiFile = 1;
            keyPending = false;
            afterFilesMarker = true;
            ++walk.effects;
          } else if (!keyPending && !text.empty()) {
            if (keptPairs != nullptr) OpenPair(walk, textsBefore, level, tokenStart, text, pair);
            if (IsSteppedOverKey(text)) {
              skipPending = true;
            } else {
              if (EqualsAsciiLowercase(text, "info")) infoStart = position;
              currentKey = std::move(text);
              keyPending = true;
            }
          } else {
            keyPending = false;
            Apply(walk, currentKey, std::move(text), entryAdded);
            currentKey.clear();
          }
        } else if (inList) {
          Apply(walk, currentKey, std::move(text), entryAdded);
        }
      }
    } else if (byte == 'e') {
      ++position;
      return;
    } else {
      ++position;
      walk.failed = true;
    }
    if (walk.failed) return;
    if (pair.open && !keyPending && !skipPending) ClosePair(walk, pair, *keptPairs);
    if (walk.failed || position > walk.last) return;
  }
}

}  // namespace

std::int64_t ParseInteger(const std::uint8_t* data, std::int64_t& position, bool& failed) {
  const std::int64_t body = position + 1;
  std::int64_t count = 0;
  while (IsDigit(data[body + count]) || data[body + count] == '-') {
    if (count == kMaxTokenDigits) {
      failed = true;
      return 0;
    }
    ++count;
  }
  if (count == 0 || Lower(data[body + count]) != 'e') {
    failed = true;
    return 0;
  }
  std::int64_t index = body;
  const bool negative = data[index] == '-';
  if (negative) ++index;
  std::int64_t value = 0;
  for (; index < body + count && IsDigit(data[index]); ++index) {
    value = value * 10 + (data[index] - '0');
  }
  position = body + count + 1;
  return negative ? -value : value;
}

std::string ParseString(const std::uint8_t* data, std::int64_t& position, std::int64_t last,
                        TextEncoding encoding, bool& failed) {
  std::int64_t length = 0;
  std::int64_t start = 0;
  // At least one byte of the data must follow the string.
  if (!ReadLengthPrefix(data, position, length, start) || length > last - start) {
    failed = true;
    return {};
  }
  position = start + length;
  if (length == 0) return {};
  return DecodeText(Bytes(data, start, length), encoding);
}

bool ParsePieces(TorrentInfo& record, const std::uint8_t* data, std::int64_t& position,
                 std::int64_t last) {
  std::int64_t length = 0;
  std::int64_t start = 0;
  if (!ReadPiecesPrefix(data, position, last, length, start)) return false;
  std::vector<PieceHash> pieces;
  try {
    const auto count = static_cast<std::size_t>(length / kDigestSize);
    pieces.reserve(count);
    platform::AdviseWholeWrite(pieces.data(), count * sizeof(PieceHash));
  } catch (const std::bad_alloc&) {
    record.error = Code(LoadError::NoMemoryForData);
    return false;
  }
  // Each hash written once, into the memory just reserved: a million of them are 20 MB.
  for (const std::uint8_t* digest = data + start; digest != data + start + length;
       digest += kDigestSize) {
    std::memcpy(pieces.emplace_back().bytes.data(), digest, kDigestSize);
  }
  record.info.pieces = std::move(pieces);
  position = start + length;
  return true;
}

bool ApplyKey(std::string_view key, KeyValue value, TorrentInfo& record, bool& entryAdded) {
  const LoweredKey lowered(key);
  if (!lowered.CanBeKnown()) return true;
  return ApplyLowered(lowered.view(), std::move(value), record, entryAdded) != Outcome::Refused;
}

namespace {

Walk StartWalk(std::int64_t last, const std::uint8_t* data, TorrentInfo& record,
               std::int64_t& position, bool& failed, bool counting) {
  return Walk{.last = last,
              .data = data,
              .record = record,
              .position = position,
              .failed = failed,
              .texts = {},
              .counting = counting,
              .counted = {},
              .topDictionaries = 0,
              .clientsInfoRead = false,
              .openInfo = nullptr};
}

}  // namespace

void DecodeValue(int depth, char containerType, std::int64_t last, const std::string& key,
                 const std::uint8_t* data, TorrentInfo& record, std::int64_t& position,
                 bool& failed) {
  Walk walk = StartWalk(last, data, record, position, failed, false);
  DecodeLevel(walk, depth, containerType, key, containerType == 0 ? Level::Document : Level::Other,
              nullptr);
}

Counted DecodeCounting(std::int64_t last, const std::uint8_t* data, TorrentInfo& record,
                       bool& failed) {
  std::int64_t position = 0;
  Walk walk = StartWalk(last, data, record, position, failed, true);
  DecodeLevel(walk, 0, 0, std::string(), Level::Document, nullptr);
  return walk.counted;
}

}  // namespace seedcraft
