#pragma once

#include <string>

namespace seedcraft {

// The creator window as its presenter sees it: the controls it reads when a job starts and the
// ones it fills. Texts are UTF-8; every call comes on the window's thread.
class CreatorView {
 public:
  enum class ContentKind { File, Folder };

  virtual ~CreatorView() = default;

  // The selected option button.
  virtual ContentKind SelectedContentKind() const = 0;
  // Selects an option button the way the program does it, which is no click of the user's.
  virtual void SelectContentKind(ContentKind kind) = 0;
  virtual std::string ContentPath() const = 0;
  // Shows a path from its start, as an edit control does when its text is set.
  virtual void SetContentPath(const std::string& path) = 0;
  virtual std::string TorrentPath() const = 0;
  virtual void SetTorrentPath(const std::string& path) = 0;
  // The trackers box as typed, line breaks included.
  virtual std::string TrackerText() const = 0;
  virtual std::string Comment() const = 0;
  virtual bool IsPrivateChecked() const = 0;
  // The selected item of the piece-size box, -1 for none.
  virtual int PieceSizeIndex() const = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  // The bar's position, 0 to 100.
  virtual void SetProgress(int position) = 0;
};

}  // namespace seedcraft
