#pragma once

#include <cstddef>
#include <cstdint>

#include "core/torrent_info.h"

// The lenient reading of a .torrent file, which stores what it recognises straight into a
// TorrentInfo: its key table, limits and leniencies, over the tokenizer's lenient form.
namespace seedcraft {

// Containers nested deeper than this are not entered: their members are read into the deepest
// level.
inline constexpr int kMaxDepth = 19;

// Walks the `size` bytes at `data`, followed by the loader's zero padding, from the top level,
// applying key/value pairs to `record`; false where the walk fails. The values of the v2 keys
// "file tree" and "piece layers" are stepped over whole, so a hybrid torrent reads as its v1
// view. Into record.loaded go the range of the info dictionary that clients read (the first
// top-level one under "info" spelt so) and the pairs of the top-level, the info and the files'
// dictionaries that fed no field, for a save to write back.
bool DecodeTorrent(const std::uint8_t* data, std::int64_t size, TorrentInfo& record);

// What a check of loadability learns in place of the piece hashes and the info hash.
struct Counted {
  std::size_t pieces = 0;   // the hashes of the last "pieces" value
  bool infoHashed = false;  // whether an info dictionary closed, whose hash a load would take
};

// The walk of DecodeTorrent, for a check of whether the data would load: the hashes of "pieces"
// are only counted and the info dictionary only found, and nothing is kept for a save.
bool DecodeCounting(const std::uint8_t* data, std::int64_t size, TorrentInfo& record,
                    Counted& counted);

}  // namespace seedcraft
