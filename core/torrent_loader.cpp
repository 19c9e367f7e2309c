#include "core/torrent_loader.h"

namespace seedcraft {

// Placeholder until the reader lands.
bool LoadTorrent(const std::string& fileName, TorrentInfo& record) {
  record = TorrentInfo{};
  record.error = Code(LoadError::OpenFailed);
  record.errorFile = fileName;
  return false;
}

bool ValidateTorrent(TorrentInfo&) { return false; }

}  // namespace seedcraft
