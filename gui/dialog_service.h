#pragma once

#include <string>
#include <vector>

namespace seedcraft {

// Every modal dialog a window's presenter opens goes through this interface, in UTF-8 and without
// any GUI toolkit: each frontend implements it with its own dialogs (owned by its window), tests
// with a fake that answers from queues and records what was asked.
class DialogService {
 public:
  enum class Icon { Information, Warning, Error, Question };

  // One entry of a file chooser's filter list, as the Windows dialogs take it: the text the user
  // reads and the pattern, "*.*" standing for every file.
  struct FileFilter {
    std::string description;
    std::string pattern;
    bool operator==(const FileFilter&) const = default;
  };

  struct FileChoice {
    std::string path;     // empty when the chooser was cancelled
    int filterIndex = 0;  // the filter selected when the chooser closed, from 0
  };

  virtual ~DialogService() = default;

  // A box with an OK button; an empty title is shown as no title at all.
  virtual void ShowMessage(const std::string& title, const std::string& text, Icon icon) = 0;
  // A box with Yes and No and the question icon, No the default; true for Yes.
  virtual bool AskYesNo(const std::string& title, const std::string& text) = 0;
  // The first filter is preselected. A name that does not exist may be typed.
  virtual FileChoice ChooseFileToOpen(const std::vector<FileFilter>& filters) = 0;
  // Does not ask before an existing file is chosen and appends no extension itself.
  virtual FileChoice ChooseFileToSave(const std::vector<FileFilter>& filters) = 0;
  // The chosen folder's path, empty when cancelled; `instruction` is the text shown above the
  // folders.
  virtual std::string ChooseFolder(const std::string& instruction) = 0;
};

}  // namespace seedcraft
