#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/torrent_info.h"

namespace seedcraft {

// What the editable controls hold when Save is pressed, texts exactly as they stand.
struct TorrentEdits {
  std::vector<std::string> trackerLines;  // every line of the trackers box, without line breaks
  std::string publisher;
  std::string publisherUrl;
  std::string comment;
  std::string createdBy;
  std::string rootFolder;
  bool isPrivate = false;
};

// The lines of the trackers box's text, without their breaks: a line feed, a carriage return
// and the pair of them each end a line. An empty text has no lines.
std::vector<std::string> SplitTrackerText(std::string_view text);

// A tracker line is kept unless it is empty or made only of spaces (tabs do not count as blank).
bool IsAcceptedTrackerLine(std::string_view line);

// Copies the edits into the record: the accepted tracker lines become announceList and the first
// of them announce; the root folder is taken only for a multi-file torrent.
void ApplyEdits(const TorrentEdits& edits, TorrentInfo& record);

// ApplyEdits, then writes the record over `path`. True when the file was written.
bool SaveEdits(const std::string& path, TorrentInfo& record, const TorrentEdits& edits);

}  // namespace seedcraft
