#include "core/bencode_reader.h"

#include <array>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "core/hex_text.h"
#include "core/parallel_ranges.h"
#include "core/platform/memory.h"
#include "core/sha1.h"
#include "core/text_decoding.h"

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
// Hashes handled by one thread when a "pieces" string is converted in parallel.
constexpr std::size_t kPiecesPerThread = 32768;

// A torrent of a large content has up to a million hashes, 60 MB to fill; copying the digests and
// writing their texts is spread over several threads, which the memory bus keeps up with.
void FillPieces(std::vector<PieceHash>& pieces, const std::uint8_t* digests) {
  ForEachRange(pieces.size(), kPiecesPerThread, [&](std::size_t first, std::size_t last) {
    const std::uint8_t* digest = digests + first * kDigestSize;
    for (std::size_t k = first; k < last; ++k, digest += kDigestSize) {
      std::memcpy(pieces[k].bytes.data(), digest, kDigestSize);
      pieces[k].hex.AssignDigest(pieces[k].bytes);
    }
  });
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

bool ApplyText(std::string_view key, std::string&& value, TorrentInfo& record,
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
    return Append(record.announceList, std::move(value), record);
  } else if (key == "path") {
    if (record.multiFile != 1 || record.info.files.empty()) return false;
    return Append(record.info.files.back().path, std::move(value), record);
  } else if (key == "name") {
    if (record.multiFile == 1) {
      record.info.name = std::move(value);
    } else {
      return AddFileEntry(record, entryAdded) &&
             Append(record.info.files.back().path, std::move(value), record);
    }
  } else if (key == "publisher") {
    record.publisher = std::move(value);
  } else if (key == "publisher-url") {
    record.publisherUrl = std::move(value);
  }
  return true;
}

bool ApplyInteger(std::string_view key, std::int64_t value, TorrentInfo& record, bool& entryAdded) {
  if (key == "creation date") {
    record.creationDate = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  } else if (key == "length") {
    if (!AddFileEntry(record, entryAdded)) return false;
    record.info.files.back().length = value;
  } else if (key == "piece length") {
    record.info.pieceLength = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  } else if (key == "private") {
    if (value == 1) record.isPrivate = 1;
  }
  return true;
}

// Applies a key/value pair and turns a refusal into the walk's failure.
void Apply(const std::string& key, KeyValue value, TorrentInfo& record, bool& entryAdded,
           bool& failed) {
  if (!ApplyKey(key, std::move(value), record, entryAdded)) failed = true;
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
  // "pieces" needs two bytes of the data after it, where another string needs one.
  if (!ReadLengthPrefix(data, position, length, start) || length < 1 ||
      length > last - start - 1 || length % kDigestSize != 0) {
    return false;
  }
  std::vector<PieceHash> pieces;
  try {
    const auto count = static_cast<std::size_t>(length / kDigestSize);
    pieces.reserve(count);
    platform::AdviseWholeWrite(pieces.data(), count * sizeof(PieceHash));
    pieces.resize(count);
  } catch (const std::bad_alloc&) {
    record.error = Code(LoadError::NoMemoryForData);
    return false;
  }
  FillPieces(pieces, data + start);
  record.info.pieces = std::move(pieces);
  position = start + length;
  return true;
}

bool ApplyKey(std::string_view key, KeyValue value, TorrentInfo& record, bool& entryAdded) {
  if (key.empty()) return true;
  // Every known key is short ASCII; a longer key is unknown whatever its letters.
  char lowered[16];
  if (key.size() > sizeof lowered) return true;
  for (std::size_t i = 0; i < key.size(); ++i) lowered[i] = AsciiLower(key[i]);
  const std::string_view lowerKey(lowered, key.size());
  if (auto* text = std::get_if<std::string>(&value)) {
    return ApplyText(lowerKey, std::move(*text), record, entryAdded);
  }
  return ApplyInteger(lowerKey, std::get<std::int64_t>(value), record, entryAdded);
}

void DecodeValue(int depth, char containerType, std::int64_t last, const std::string& key,
                 const std::uint8_t* data, TorrentInfo& record, std::int64_t& position,
                 bool& failed) {
  if (depth > kMaxDepth || failed) return;

  std::string currentKey = key;
  bool keyPending = false;
  bool entryAdded = false;
  std::int64_t infoStart = 0;
  const bool inDictionary = containerType == 'd';
  const bool inList = containerType == 'l';

  for (;;) {
    const std::uint8_t byte = Lower(data[position]);
    if (byte == 'd' || byte == 'l') {
      ++position;
      DecodeValue(depth + 1, static_cast<char>(byte), last, currentKey, data, record, position,
                  failed);
      keyPending = false;
      entryAdded = false;
      if (byte == 'd' && infoStart > 0 && EqualsAsciiLowercase(currentKey, "info")) {
        if (infoStart < position) {
          record.infoHash =
              ToHex(Sha1(data + infoStart, static_cast<std::size_t>(position - infoStart)));
        } else {
          failed = true;
        }
      }
    } else if (byte == 'i') {
      const std::int64_t value = ParseInteger(data, position, failed);
      if (!failed) {
        if (inDictionary && keyPending) {
          keyPending = false;
          Apply(currentKey, value, record, entryAdded, failed);
        } else if (inList) {
          Apply(currentKey, value, record, entryAdded, failed);
        }
      }
    } else if (IsDigit(byte)) {
      if (keyPending && EqualsAsciiLowercase(currentKey, "pieces")) {
        keyPending = false;
        if (!ParsePieces(record, data, position, last)) failed = true;
      } else {
        std::string text = ParseString(data, position, last, record.encoding, failed);
        if (failed) return;
        if (inDictionary) {
          if (EqualsAsciiLowercase(text, "files") && EqualsAsciiLowercase(currentKey, "info")) {
            record.multiFile = 1;
            keyPending = false;
          } else if (!keyPending && !text.empty()) {
            if (EqualsAsciiLowercase(text, "info")) infoStart = position;
            currentKey = std::move(text);
            keyPending = true;
          } else {
            keyPending = false;
            Apply(currentKey, std::move(text), record, entryAdded, failed);
            currentKey.clear();
          }
        } else if (inList) {
          Apply(currentKey, std::move(text), record, entryAdded, failed);
        }
      }
    } else if (byte == 'e') {
      ++position;
      return;
    } else {
      ++position;
      failed = true;
    }
    if (failed || position > last) return;
  }
}

}  // namespace seedcraft
