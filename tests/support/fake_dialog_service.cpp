/*
 * Lets tests run code that opens dialogs without showing one. A test queues answers first, the
 * code under test then asks its questions, and the test reads the records afterwards. Questions
 * and choosers are recorded before an answer is taken, so even a dialog that nobody queued for
 * leaves its trace. Open and save choosers share one queue of files; folders and yes/no answers
 * each have their own.
 */
#include "tests/support/fake_dialog_service.h"

namespace seedcraft::testing {
namespace {

const char* IconName(DialogService::Icon icon) {
  switch (icon) {
    case DialogService::Icon::Information:
      return "information";
    case DialogService::Icon::Warning:
      return "warning";
    case DialogService::Icon::Error:
      return "error";
    case DialogService::Icon::Question:
      return "question";
  }
  // Reached only by a value outside the four icons, which MessageLines() then shows as "?".
  return "?";
}

}  // namespace

void FakeDialogService::QueueFile(const std::string& path, int filterIndex) {
  files_.push_back({path, filterIndex});
}

void FakeDialogService::QueueFolder(const std::string& path) { folders_.push_back(path); }

void FakeDialogService::QueueAnswer(bool yes) { answers_.push_back(yes); }

// Unused answers go along with the records, so none left over from one step can answer a dialog of
// the next.
void FakeDialogService::Clear() {
  files_.clear();
  folders_.clear();
  answers_.clear();
  messages_.clear();
  questions_.clear();
  choosers_.clear();
}

std::vector<std::string> FakeDialogService::MessageLines() const {
  std::vector<std::string> lines;
  for (const Message& message : messages_) {
    // A warning titled "Save" with the text "Disk full" gives "warning|Save|Disk full".
    lines.push_back(std::string(IconName(message.icon)) + "|" + message.title + "|" + message.text);
  }
  return lines;
}

void FakeDialogService::ShowMessage(const std::string& title, const std::string& text, Icon icon) {
  messages_.push_back({title, text, icon});
}

bool FakeDialogService::AskYesNo(const std::string& title, const std::string& text) {
  questions_.push_back({title, text, Icon::Question});
  if (answers_.empty()) {
    return false;
  }
  const bool yes = answers_.front();
  answers_.pop_front();
  return yes;
}

// Takes the oldest queued file whichever chooser asks: with a.txt and b.txt queued, an open and
// then a save get a.txt and b.txt.
DialogService::FileChoice FakeDialogService::NextFile() {
  if (files_.empty()) {
    return {};
  }
  FileChoice choice = files_.front();
  files_.pop_front();
  return choice;
}

DialogService::FileChoice FakeDialogService::ChooseFileToOpen(
    const std::vector<FileFilter>& filters) {
  choosers_.push_back({Chooser::Kind::Open, filters, {}});
  return NextFile();
}

DialogService::FileChoice FakeDialogService::ChooseFileToSave(
    const std::vector<FileFilter>& filters) {
  choosers_.push_back({Chooser::Kind::Save, filters, {}});
  return NextFile();
}

std::string FakeDialogService::ChooseFolder(const std::string& instruction) {
  choosers_.push_back({Chooser::Kind::Folder, {}, instruction});
  if (folders_.empty()) {
    return {};
  }
  std::string folder = folders_.front();
  folders_.pop_front();
  return folder;
}

}  // namespace seedcraft::testing
