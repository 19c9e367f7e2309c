#pragma once

#include <string>

namespace seedcraft {

// The creator window as its presenter sees it: its controls, read and written by their
// identifiers in the creator's layout. Texts are UTF-8; every call comes on the window's thread.
class CreatorView {
 public:
  enum class ContentKind { File, Folder };

  virtual ~CreatorView() = default;

  // A text control: a path field, the trackers box (as typed, line breaks included), the comment
  // or the status line. A path is shown from its start, as an edit control does when its text
  // is set.
  virtual std::string ControlText(int id) const = 0;
  virtual void SetControlText(int id, const std::string& text) = 0;
  // A check box or option button.
  virtual bool IsChecked(int id) const = 0;
  // Selects an option button the way the program does it, which is no click of the user's; the
  // other buttons of its group are cleared.
  virtual void SelectOption(int id) = 0;
  // The selected item of a combo box, -1 for none.
  virtual int SelectedItem(int id) const = 0;
  // A progress bar's position, 0 to 100.
  virtual void SetProgress(int id, int position) = 0;
};

}  // namespace seedcraft
