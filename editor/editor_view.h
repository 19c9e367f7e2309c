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

  // A text control: the path field, the trackers box, a field of the torrent. The trackers box
  // is given its lines separated by line feeds and read back as it stands, with whatever line
  // breaks the control gives.
  virtual void SetControlText(int id, const std::string& text) = 0;
  virtual std::string ControlText(int id) const = 0;
  virtual void SetEnabled(int id, bool enabled) = 0;
  // A check box.
  virtual void SetChecked(int id, bool checked) = 0;
  virtual bool IsChecked(int id) const = 0;
  virtual void ShowFiles(std::vector<FileRow> rows) = 0;
};

}  // namespace seedcraft
