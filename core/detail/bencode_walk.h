#pragma once

#include <cstdint>

#include "core/bencode_reader.h"
#include "core/torrent_info.h"

// The lenient walk behind DecodeTorrent and DecodeCounting, with where it stopped.
namespace seedcraft::detail {

struct WalkEnd {
  bool failed = false;
  std::int64_t position = 0;  // after the last byte the walk read
  Counted counted;            // in a check of loadability
};

// With `counting`, the walk of DecodeCounting; otherwise DecodeTorrent's.
WalkEnd WalkTorrent(const std::uint8_t* data, std::int64_t size, TorrentInfo& record,
                    bool counting);

}  // namespace seedcraft::detail
