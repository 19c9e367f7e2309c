#pragma once

#include <deque>
#include <string>
#include <vector>

#include "gui/dialog_service.h"

namespace seedcraft::testing {

// Answers every dialog from queued answers and records what was shown, in order. No toolkit:
// presenter tests use it on every platform.
class FakeDialogService : public DialogService {
 public:
  struct Message {
    std::string title;
    std::string text;
    Icon icon;
    bool operator==(const Message&) const = default;
  };
  struct Chooser {
    enum class Kind { Open, Save, Folder } kind;
    std::vector<FileFilter> filters;  // empty for the folder chooser
    std::string instruction;          // the folder chooser's text
  };

  // The next file chooser returns `path` (an empty path: cancelled). Unqueued choosers cancel.
  void QueueFile(const std::string& path, int filterIndex = 0);
  void QueueFolder(const std::string& path);
  // The next question is answered Yes or No. Unqueued questions are answered No.
  void QueueAnswer(bool yes);

  const std::vector<Message>& messages() const { return messages_; }
  const std::vector<Message>& questions() const { return questions_; }
  const std::vector<Chooser>& choosers() const { return choosers_; }
  // The messages shown so far as "icon|title|text" lines, icons as "information", "warning",
  // "error" or "question": short to compare whole.
  std::vector<std::string> MessageLines() const;
  void Clear();

  void ShowMessage(const std::string& title, const std::string& text, Icon icon) override;
  bool AskYesNo(const std::string& title, const std::string& text) override;
  FileChoice ChooseFileToOpen(const std::vector<FileFilter>& filters) override;
  FileChoice ChooseFileToSave(const std::vector<FileFilter>& filters) override;
  std::string ChooseFolder(const std::string& instruction) override;

 private:
  FileChoice NextFile();

  std::deque<FileChoice> files_;
  std::deque<std::string> folders_;
  std::deque<bool> answers_;
  std::vector<Message> messages_;
  std::vector<Message> questions_;
  std::vector<Chooser> choosers_;
};

}  // namespace seedcraft::testing
