#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/torrent_edits.h"

namespace seedcraft {

// One row of the file list: the path as shown and the size.
struct FileRow {
  std::string path;
  std::int64_t length = 0;
  bool operator==(const FileRow&) const = default;
};

// Everything the window shows of a loaded torrent, as the texts its controls take.
struct TorrentFields {
  std::string trackers;  // one URL a line, separated by line feeds
  std::string publisher;
  std::string publisherUrl;
  std::string comment;
  std::string createdBy;
  std::string creationDate;
  std::string totalSize;
  std::string pieceSize;
  std::string infoHash;
  std::string rootFolder;
  bool rootFolderEditable = true;
  bool isPrivate = false;
  std::vector<FileRow> files;
};

// The editor window as its presenter sees it, in UTF-8 and without any GUI toolkit. Each
// frontend implements it with its own controls.
class EditorView {
 public:
  virtual ~EditorView() = default;

  // The path field; it only displays, nothing reads it back.
  virtual void ShowPath(const std::string& path) = 0;
  // Replaces what every other control shows.
  virtual void ShowFields(TorrentFields fields) = 0;
  // What the editable controls hold now, texts exactly as they stand.
  virtual TorrentEdits ReadEdits() const = 0;
};

}  // namespace seedcraft
