#include "editor/torrent_edits.h"

#include <new>

#include "core/torrent_writer.h"

namespace seedcraft {

bool IsAcceptedTrackerLine(std::string_view line) {
  return line.find_first_not_of(' ') != std::string_view::npos;
}

void ApplyEdits(const TorrentEdits& edits, TorrentInfo& record) {
  record.announceList.clear();
  record.announce.clear();
  for (const std::string& line : edits.trackerLines) {
    if (IsAcceptedTrackerLine(line)) {
      record.announceList.push_back(line);
    }
  }
  if (!record.announceList.empty()) {
    record.announce = record.announceList.front();
  }
  record.publisher = edits.publisher;
  record.publisherUrl = edits.publisherUrl;
  record.comment = edits.comment;
  record.createdBy = edits.createdBy;
  if (record.multiFile == 1) {
    record.info.name = edits.rootFolder;
  }
  record.isPrivate = edits.isPrivate ? 1 : 0;
}

bool SaveEdits(const std::string& path, TorrentInfo& record, const TorrentEdits& edits) {
  try {
    ApplyEdits(edits, record);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return WriteTorrent(path, record);
}

}  // namespace seedcraft
