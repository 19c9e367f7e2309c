#include "core/torrent_writer.h"

namespace seedcraft {

// Placeholder until the writer lands.
bool WriteTorrent(const std::string&, TorrentInfo&) { return false; }

}  // namespace seedcraft
