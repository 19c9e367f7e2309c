/*
 * Carries edited values back into a torrent record and on to disk. SaveEdits runs ApplyEdits,
 * which filters the tracker lines through IsAcceptedTrackerLine, and then writes the changed
 * record. SplitTrackerText turns a box's whole text into such lines.
 */
#include "editor/torrent_edits.h"

#include <new>

#include "core/torrent_writer.h"

namespace seedcraft {

std::vector<std::string> SplitTrackerText(std::string_view text) {
  std::vector<std::string> lines;
  if (text.empty()) {
    return lines;
  }
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\n' && text[at] != '\r') {
      continue;
    }
    lines.emplace_back(text.substr(start, at - start));
    // Steps over the line feed of a CR LF pair, which would otherwise add an empty line.
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
      ++at;
    }
    start = at + 1;
  }
  // What follows the last break is a line too, even when empty: "a\r\n" gives "a" and "".
  lines.emplace_back(text.substr(start));
  return lines;
}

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

// If memory runs out while the edits are copied, the result is false before WriteTorrent is
// reached.
bool SaveEdits(const std::string& path, TorrentInfo& record, const TorrentEdits& edits) {
  try {
    ApplyEdits(edits, record);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return WriteTorrent(path, record);
}

}  // namespace seedcraft
