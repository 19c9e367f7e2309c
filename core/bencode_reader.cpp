#include "core/bencode_reader.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <new>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "core/bencode_tokenizer.h"
#include "core/canonical_bencode.h"
#include "core/detail/bencode_walk.h"
#include "core/hex_text.h"
#include "core/info_digest.h"
#include "core/platform/memory.h"
#include "core/text_decoding.h"
#include "core/unicode_text.h"

namespace seedcraft {
namespace {

using Type = BencodeToken::Type;

std::string_view Bytes(std::string_view data, std::int64_t start, std::int64_t length) {
  return data.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}

std::int64_t Index(std::size_t position) { return static_cast<std::int64_t>(position); }

constexpr std::size_t kDigestSize = 20;

// The bytes of `data` from `index` on.
const std::uint8_t* BytesAt(std::string_view data, std::size_t index) {
  return reinterpret_cast<const std::uint8_t*>(data.data()) + index;
}

// The digests of a "pieces" string replace record.info.pieces; without memory for them the
// hashes stay as they were.
bool ParsePieces(TorrentInfo& record, std::string_view digests) {
  std::vector<PieceHash> pieces;
  const std::size_t count = digests.size() / kDigestSize;
  try {
    pieces.reserve(count);
    platform::AdviseWholeWrite(pieces.data(), count * sizeof(PieceHash));
  } catch (const std::bad_alloc&) {
    record.error = Code(LoadError::NoMemoryForData);
    return false;
  }
  // Each hash written once, into the memory just reserved: a million of them are 20 MB.
  const std::uint8_t* digest = BytesAt(digests, 0);
  for (std::size_t k = 0; k < count; ++k, digest += kDigestSize) {
    std::memcpy(pieces.emplace_back().bytes.data(), digest, kDigestSize);
  }
  record.info.pieces = std::move(pieces);
  return true;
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

using KeyValue = std::variant<std::string, std::int64_t>;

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
      return IsOneOf(key, {"announce",      "announce-list",
                           "comment",       "comment.utf-8",
                           "created by",    "created by.utf-8",
                           "creation date", "encoding",
                           "files",         "info",
                           "length",        "name",
                           "path",          "piece length",
                           "pieces",        "private",
                           "publisher",     "publisher.utf-8",
                           "publisher-url", "publisher-url.utf-8"});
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
  Walk(std::string_view bytes, TorrentInfo& walked, bool onlyCounting)
      : data(bytes),
        tokens(bytes, BencodeForm::Lenient, kMaxDepth),
        record(walked),
        counting(onlyCounting) {}

  std::string_view data;
  BencodeTokenizer tokens;
  TorrentInfo& record;
  bool failed = false;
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

  // A refused "pieces" string ends the walk at its start, as if it had not been read.
  std::optional<std::size_t> stoppedAt;

  std::int64_t position() const { return Index(stoppedAt.value_or(tokens.position())); }

  // Ends the walk at a fault of the tokenizer. Where the data ends right after a container
  // opened, the walk has read the first zero byte of the padding that follows the data, a byte
  // that starts no token: an info dictionary cut short there is hashed with it.
  void TokenizerFailed() {
    failed = true;
    if (tokens.EndedWhereATokenWasDue()) stoppedAt = tokens.position() + 1;
  }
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

// The "pieces" string `token`, stored or in a check only counted: a whole number of hashes, at
// least one, and two bytes of the data after it where another string needs one.
bool ReadPieces(Walk& walk, const BencodeToken& token) {
  const std::size_t length = token.text.size();
  if (length == 0 || length % kDigestSize != 0 || walk.data.size() - token.end < 2) return false;
  if (!walk.counting) {
    if (walk.openInfo != nullptr) walk.openInfo->HashAhead(BytesAt(walk.data, token.end));
    return ParsePieces(walk.record, token.text);
  }
  walk.counted.pieces = length / kDigestSize;
  return true;
}

// A pair of a dictionary whose pairs a save may keep, while its value is read.
struct PairReading {
  bool open = false;
  bool keepable = false;
  std::uint64_t effects = 0;
  TextCounts texts;  // before the key was read
  KeptPair kept;
};

void OpenPair(const Walk& walk, TextCounts textsBeforeKey, Level level, const BencodeToken& token,
              std::string_view key, PairReading& pair) {
  pair.open = true;
  pair.keepable = !NamesWrittenField(level, key);
  pair.effects = walk.effects;
  pair.texts = textsBeforeKey;
  pair.kept = KeptPair{.key = {Index(token.end - token.text.size()), Index(token.text.size())},
                       .pair = {Index(token.start), 0},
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
  pair.kept.pair.size = walk.position() - pair.kept.pair.start;
  if (walk.texts.foreign != pair.texts.foreign &&
      !IsWellFormedUtf8(Bytes(walk.data, pair.kept.pair.start, pair.kept.pair.size))) {
    return;
  }
  if (!Append(kept, pair.kept, walk.record)) walk.failed = true;
}

// Counts the text just read in the record's encoding where it reads otherwise than as UTF-8.
void CountText(Walk& walk, std::string_view text) {
  const TextEncoding encoding = walk.record.encoding;
  if (encoding == TextEncoding::Utf8) return;
  // An empty text reads as empty in every encoding.
  if (encoding == TextEncoding::Utf16) {
    if (text.empty()) return;
    ++walk.texts.utf16;
  } else if (IsAscii(text)) {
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
Level ChildLevel(Level parent, Type type, bool infoValue, bool afterFilesMarker) {
  if (type == Type::Dictionary && parent == Level::Document) return Level::Top;
  if (infoValue && parent == Level::Top) return Level::Info;
  if (type == Type::List && parent == Level::Info && afterFilesMarker) return Level::FileList;
  if (type == Type::Dictionary && parent == Level::FileList) return Level::File;
  return Level::Other;
}

void DecodeLevel(Walk& walk, Type containerType, const std::string& key, Level level,
                 std::vector<KeptPair>* keptPairs);

// Reads the container that `token` opened, and hands what a save keeps of it to the record: an
// info dictionary's range and pairs, a file's pairs with its file. One opened past the nesting
// limit holds nothing. An `infoStart` above 0 makes the container the value of an "info" key,
// whose bytes are hashed once it closes.
void DecodeChild(Walk& walk, const BencodeToken& token, const std::string& currentKey,
                 Level childLevel, std::int64_t infoStart) {
  std::vector<KeptPair> childPairs;
  std::vector<KeptPair>* keptPairs = nullptr;
  if (childLevel == Level::Top) ++walk.topDictionaries;
  if (!walk.counting && childLevel == Level::Top && walk.topDictionaries == 1) {
    keptPairs = &walk.record.loaded.keptPairs;
  } else if (!walk.counting && (childLevel == Level::Info || childLevel == Level::File)) {
    keptPairs = &childPairs;
  }
  const TextCounts textsAtInfo = walk.texts;
  const TextEncoding encodingAtInfo = walk.record.encoding;
  std::optional<InfoDigest> digest;
  InfoDigest* const outerInfo = walk.openInfo;
  if (infoStart > 0 && !walk.counting) {
    walk.openInfo = &digest.emplace(BytesAt(walk.data, static_cast<std::size_t>(infoStart)));
  }
  if (token.entered) DecodeLevel(walk, token.type, currentKey, childLevel, keptPairs);
  walk.openInfo = outerInfo;
  if (childLevel == Level::File && keptPairs != nullptr) KeepFilePairs(walk, childPairs);
  if (infoStart == 0) return;
  TorrentInfo& record = walk.record;
  const std::int64_t position = walk.position();
  ++walk.effects;
  if (walk.counting) {
    walk.counted.infoHashed = true;
    return;
  }
  record.infoHash = ToHex(digest->Finish(BytesAt(walk.data, static_cast<std::size_t>(position))));
  if (childLevel != Level::Info) return;
  // Every info dictionary gives the hash shown, by the lenient rule; a save keeps the one that
  // clients read, so that the torrent it writes is the one they knew.
  if (walk.topDictionaries != 1 || currentKey != "info" || walk.clientsInfoRead) return;
  walk.clientsInfoRead = true;
  // An info that leaves UTF-16 in effect would make the saved file's keys after it unreadable
  // to the lenient reading.
  const bool readsAsUtf8 =
      walk.texts == textsAtInfo &&
      (walk.record.encoding == encodingAtInfo || walk.record.encoding != TextEncoding::Utf16);
  // Its end as the decoders of the field find it: deeper than the walk goes, the walk closes its
  // levels early.
  const std::size_t size =
      WellFormedValueSize(walk.data.substr(static_cast<std::size_t>(infoStart)), kDecoderLevels);
  record.loaded.info =
      readsAsUtf8 && size > 0 ? ByteRange{infoStart, static_cast<std::int64_t>(size)} : ByteRange{};
  record.loaded.infoPairs = std::move(childPairs);
}

// Reads the tokens of one level up to the end that closes it, applying key/value pairs to the
// record; the top level, outside every container, has the type of an end.
void DecodeLevel(Walk& walk, Type containerType, const std::string& key, Level level,
                 std::vector<KeptPair>* keptPairs) {
  TorrentInfo& record = walk.record;
  std::string currentKey = key;
  bool keyPending = false;
  bool entryAdded = false;
  // Set by a v2 key read where a key is expected: its value is stepped over, and the key that
  // was current before it stays current.
  bool skipPending = false;
  // Set by the "files" marker until the token after it.
  bool afterFilesMarker = false;
  std::int64_t infoStart = 0;
  const bool inDictionary = containerType == Type::Dictionary;
  const bool inList = containerType == Type::List;
  PairReading pair;
  BencodeToken token;

  for (;;) {
    if (!walk.tokens.Next(token)) {
      walk.TokenizerFailed();
      return;
    }
    const bool filesMarkerBefore = afterFilesMarker;
    afterFilesMarker = false;
    if (token.type == Type::End) return;
    if (skipPending) {
      if (!walk.tokens.SkipMembers(token)) walk.TokenizerFailed();
      skipPending = false;
    } else if (token.type == Type::Dictionary || token.type == Type::List) {
      const bool infoValue = token.type == Type::Dictionary && infoStart > 0 &&
                             EqualsAsciiLowercase(currentKey, "info");
      DecodeChild(walk, token, currentKey,
                  ChildLevel(level, token.type, infoValue, filesMarkerBefore),
                  infoValue ? infoStart : 0);
      keyPending = false;
      entryAdded = false;
    } else if (token.type == Type::Integer) {
      if ((inDictionary && keyPending) || inList) {
        keyPending = false;
        Apply(walk, currentKey, token.integer, entryAdded);
      }
    } else if (keyPending && EqualsAsciiLowercase(currentKey, "pieces")) {
      keyPending = false;
      if (ReadPieces(walk, token)) {
        ++walk.effects;
      } else {
        walk.failed = true;
        walk.stoppedAt = token.start;
      }
    } else {
      std::string text =
          token.text.empty() ? std::string() : DecodeText(token.text, record.encoding);
      const TextCounts textsBefore = walk.texts;
      CountText(walk, token.text);
      if (inDictionary) {
        if (EqualsAsciiLowercase(text, "files") && EqualsAsciiLowercase(currentKey, "info")) {
          record.multiFile = 1;
          keyPending = false;
          afterFilesMarker = true;
          ++walk.effects;
        } else if (!keyPending && !text.empty()) {
          if (keptPairs != nullptr) OpenPair(walk, textsBefore, level, token, text, pair);
          if (IsSteppedOverKey(text)) {
            skipPending = true;
          } else {
            if (EqualsAsciiLowercase(text, "info")) infoStart = Index(token.end);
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
    if (walk.failed) return;
    if (pair.open && !keyPending && !skipPending) ClosePair(walk, pair, *keptPairs);
    if (walk.failed) return;
  }
}

}  // namespace

namespace detail {

WalkEnd WalkTorrent(const std::uint8_t* data, std::int64_t size, TorrentInfo& record,
                    bool counting) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
  Walk walk(bytes, record, counting);
  DecodeLevel(walk, Type::End, std::string(), Level::Document, nullptr);
  return {.failed = walk.failed, .position = walk.position(), .counted = walk.counted};
}

}  // namespace detail

bool DecodeTorrent(const std::uint8_t* data, std::int64_t size, TorrentInfo& record) {
  return !detail::WalkTorrent(data, size, record, false).failed;
}

bool DecodeCounting(const std::uint8_t* data, std::int64_t size, TorrentInfo& record,
                    Counted& counted) {
  const detail::WalkEnd end = detail::WalkTorrent(data, size, record, true);
  counted = end.counted;
  return !end.failed;
}

}  // namespace seedcraft
