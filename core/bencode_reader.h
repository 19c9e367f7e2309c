#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/torrent_info.h"

// A lenient bencode scanner that stores what it recognises straight into a TorrentInfo. The data
// is the file's bytes followed by at least 8 zero bytes; `last` is the index of the file's last
// byte. Every scan for digits or a token's end stops at the first zero byte behind the data, and a
// string must end before `last`, so no read leaves the buffer whatever the data holds.
namespace seedcraft {

// Containers nested deeper than this are not entered: their members are read into the deepest
// level.
inline constexpr int kMaxDepth = 19;

// Walks one container level (the top level when `containerType` is 0, else 'd' or 'l'),
// entering nested containers, reading tokens and applying key/value pairs to `record`.
// `position` is shared by the whole walk; `failed` is set on the first error and stops every level.
// The values of the v2 keys "file tree" and "piece layers" are stepped over whole, so a hybrid
// torrent reads as its v1 view. Into record.loaded go the range of the info dictionary that
// clients read (the first top-level one under "info" spelt so) and the pairs of the top-level,
// the info and the files' dictionaries that fed no field, for a save to write back.
void DecodeValue(int depth, char containerType, std::int64_t last, const std::string& key,
                 const std::uint8_t* data, TorrentInfo& record, std::int64_t& position,
                 bool& failed);

// What a check of loadability learns in place of the piece hashes and the info hash.
struct Counted {
  std::size_t pieces = 0;   // the hashes of the last "pieces" value
  bool infoHashed = false;  // whether an info dictionary closed, whose hash a load would take
};

// The walk of DecodeValue from the top level, for a check of whether the data would load: the
// hashes of "pieces" are only counted and the info dictionary only found, and nothing is kept for
// a save.
Counted DecodeCounting(std::int64_t last, const std::uint8_t* data, TorrentInfo& record,
                       bool& failed);

// The integer token at `position` (its "i"). On success the position moves past its "e".
std::int64_t ParseInteger(const std::uint8_t* data, std::int64_t& position, bool& failed);

// The string token at `position` (its first digit), decoded by `encoding`. On success the
// position moves past the string's bytes.
std::string ParseString(const std::uint8_t* data, std::int64_t& position, std::int64_t last,
                        TextEncoding encoding, bool& failed);

// The "pieces" string at `position`: replaces record.info.pieces with one hash per 20 bytes.
// On failure the position and the hashes stay as they were.
bool ParsePieces(TorrentInfo& record, const std::uint8_t* data, std::int64_t& position,
                 std::int64_t last);

using KeyValue = std::variant<std::string, std::int64_t>;

// Stores `value` under `key` (matched without regard to ASCII case) into `record`. A value of the
// other type than the key expects, and an unknown key, change nothing and succeed.
bool ApplyKey(std::string_view key, KeyValue value, TorrentInfo& record, bool& entryAdded);

}  // namespace seedcraft
