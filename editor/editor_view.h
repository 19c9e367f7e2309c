#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace seedcraft {

// One row of the file list: the path as shown and the size.
struct FileRow {
  std::string path;
  std::int64_t length = 0;
  bool operator==(const FileRow&) const = default;
};

// The editor window as its presenter sees it: its controls, read and written by their
// identifiers in the editor's layout, in UTF-8 and without any GUI toolkit. Each frontend
// implements it with its own controls.
class EditorView {
 public:
  virtual ~EditorView() = default;

  // A one-line field: the path field, the torrent's texts and numbers, the root folder.
  virtual void SetFieldText(int id, const std::string& text) = 0;
  virtual std::string FieldText(int id) const = 0;
  // The trackers box, given its lines separated by line feeds; read back as it stands, with
  // whatever line breaks the control gives.
  virtual void SetTrackerText(const std::string& text) = 0;
  virtual std::string TrackerText() const = 0;
  virtual void SetRootFolderEnabled(bool enabled) = 0;
  virtual void SetPrivateChecked(bool checked) = 0;
  virtual bool IsPrivateChecked() const = 0;
  virtual void ShowFiles(std::vector<FileRow> rows) = 0;
};

}  // namespace seedcraft
