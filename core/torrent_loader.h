#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/torrent_info.h"

namespace seedcraft {

// A .torrent file loads only when it is smaller than this many bytes (and not empty).
inline constexpr std::int64_t kTorrentFileSizeLimit = 20'000'000;

// Zero bytes that must follow the data of a .torrent file in memory.
inline constexpr std::size_t kLoadPadding = 10;

// Resets `record`, reads the .torrent file at `fileName` and fills the record. On failure the
// record's error and errorFile say why; the record keeps what was decoded before the failure.
// On success it also keeps the file's bytes, for a save that writes back what it does not change.
bool LoadTorrent(const std::string& fileName, TorrentInfo& record);

// Whether LoadTorrent would load a file of the `size` bytes at `data`, followed by kLoadPadding
// zero bytes: the same size bounds, decoding and checks, with the piece hashes only counted, so
// that a writer can tell cheaply whether a file would load before it puts the file in place.
bool WouldLoad(const std::uint8_t* data, std::int64_t size);

// Whether a freshly decoded record is a usable torrent; sets info.totalLength on the way.
bool ValidateTorrent(TorrentInfo& record);

}  // namespace seedcraft
