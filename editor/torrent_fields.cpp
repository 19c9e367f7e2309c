/*
 * Converts a record into what the window shows, and that into the edits an untouched window would
 * return. FieldsOf formats the numbers, date and lists as text; UntouchedEdits copies the editable
 * part and splits the tracker text again.
 */
#include "editor/torrent_fields.h"

#include <cstddef>
#include <string>

#include "editor/torrent_display.h"

namespace seedcraft {

TorrentFields FieldsOf(const TorrentInfo& record) {
  TorrentFields fields;
  fields.trackers = JoinTrackerLines(record.announceList);
  fields.publisher = record.publisher;
  fields.publisherUrl = record.publisherUrl;
  fields.comment = record.comment;
  fields.createdBy = record.createdBy;
  fields.creationDate = FormatCreationDate(record.creationDate);
  fields.totalSize = std::to_string(record.info.totalLength);
  fields.pieceSize = std::to_string(record.info.pieceLength);
  fields.infoHash = record.infoHash;
  fields.rootFolder = record.info.name;
  // The same test by which ApplyEdits decides whether to take the root folder.
  fields.rootFolderEditable = record.multiFile == 1;
  fields.isPrivate = record.isPrivate == 1;
  fields.files.reserve(record.info.files.size());
  for (const TorrentFile& file : record.info.files) {
    // A file without path components gets no row, so a row's index can differ from the file's
    // index in the record.
    if (!file.path.empty()) {
      fields.files.push_back({JoinPathComponents(file.path), file.length});
    }
  }
  return fields;
}

TorrentEdits UntouchedEdits(const TorrentFields& fields) {
  TorrentEdits edits;
  // A box whose text ends in a line feed shows no line after it.
  for (std::size_t start = 0; start < fields.trackers.size();) {
    // "a\nb\n" gives "a" and "b": after the second line start equals the size and the loop ends.
    // SplitTrackerText would add an empty third line. Empty lines in the middle are kept.
    std::size_t end = fields.trackers.find('\n', start);
    if (end == std::string::npos) end = fields.trackers.size();
    edits.trackerLines.push_back(fields.trackers.substr(start, end - start));
    start = end + 1;
  }
  edits.publisher = fields.publisher;
  edits.publisherUrl = fields.publisherUrl;
  edits.comment = fields.comment;
  edits.createdBy = fields.createdBy;
  edits.rootFolder = fields.rootFolder;
  edits.isPrivate = fields.isPrivate;
  return edits;
}

}  // namespace seedcraft
