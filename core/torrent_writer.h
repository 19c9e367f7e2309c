#pragma once

#include <string>

#include "core/torrent_info.h"

namespace seedcraft {

// Writes `record` as a bencoded .torrent file at `path`. True only when the whole file was
// written, flushed and closed. A record loaded from a file keeps that file's info dictionary
// byte for byte, and so its info hash, while the fields that live in it (the root folder name,
// the private flag) still hold the loaded values, and keeps the top-level pairs that no field
// stands for; the rest is written from the fields. What is to be written is checked with the
// loader first: bytes that would not load are refused and the target is not touched. The file
// at `path` is replaced only by a complete new one, except where no file can be created beside
// it or it is no regular file (a FIFO, a device): then it is written in place, and a failure
// leaves it incomplete.
bool WriteTorrent(const std::string& path, TorrentInfo& record);

}  // namespace seedcraft
