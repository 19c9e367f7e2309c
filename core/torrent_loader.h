#pragma once

#include <string>

#include "core/torrent_info.h"

namespace seedcraft {

// Resets `record`, reads the .torrent file at `fileName` and fills the record. On failure the
// record's error and errorFile say why; the record keeps what was decoded before the failure.
bool LoadTorrent(const std::string& fileName, TorrentInfo& record);

// Whether a freshly decoded record is a usable torrent; sets info.totalLength on the way.
bool ValidateTorrent(TorrentInfo& record);

}  // namespace seedcraft
