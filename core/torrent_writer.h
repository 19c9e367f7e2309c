#pragma once

#include <string>

#include "core/torrent_info.h"

namespace seedcraft {

// Writes `record` as a bencoded .torrent file at `path`. True only when the whole file was
// written, flushed and closed. The file at `path` is replaced only by a complete new one, except
// where no file can be created beside it or it is no regular file (a FIFO, a device): then it is
// written in place, and a failure leaves it incomplete.
bool WriteTorrent(const std::string& path, TorrentInfo& record);

}  // namespace seedcraft
