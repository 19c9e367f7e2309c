/*
 * The same queue-and-record scheme for the dialogs that take a QWidget owner: queue answers, run
 * the code, then read the records. Each record also keeps the owner, so a test can check which
 * window a dialog belonged to. An empty queue gives a default result at once, so a dialog never
 * waits.
 */
#include "tests/support/fake_dialogs.h"

namespace seedcraft::testing {

void FakeDialogs::QueueFile(const QString& path, int filterIndex) {
  files_.push_back({path, filterIndex});
}

void FakeDialogs::QueueFolder(const QString& path) { folders_.push_back(path); }

void FakeDialogs::QueueAnswer(bool yes) { answers_.push_back(yes); }

void FakeDialogs::Clear() {
  files_.clear();
  folders_.clear();
  answers_.clear();
  messages_.clear();
  questions_.clear();
  choosers_.clear();
}

void FakeDialogs::ShowMessage(QWidget* owner, const QString& title, const QString& text,
                              Icon icon) {
  // The owner is kept as a bare pointer: compare it freely, but dereference it only while the
  // widget lives.
  messages_.push_back({title, text, icon, owner});
}

bool FakeDialogs::AskYesNo(QWidget* owner, const QString& title, const QString& text) {
  questions_.push_back({title, text, Icon::Question, owner});
  if (answers_.empty()) {
    return false;
  }
  const bool yes = answers_.front();
  answers_.pop_front();
  return yes;
}

// Serves both file choosers from one queue, so files must be queued in the order the choosers
// open.
Dialogs::FileChoice FakeDialogs::NextFile() {
  if (files_.empty()) {
    return {};
  }
  FileChoice choice = files_.front();
  files_.pop_front();
  return choice;
}

Dialogs::FileChoice FakeDialogs::ChooseFileToOpen(QWidget* owner, const QString& filters) {
  choosers_.push_back({Chooser::Kind::Open, filters, owner});
  return NextFile();
}

Dialogs::FileChoice FakeDialogs::ChooseFileToSave(QWidget* owner, const QString& filters) {
  choosers_.push_back({Chooser::Kind::Save, filters, owner});
  return NextFile();
}

QString FakeDialogs::ChooseFolder(QWidget* owner, const QString& caption) {
  // The caption goes into the field that holds the filters for the other two kinds; read `kind` to
  // tell which it is.
  choosers_.push_back({Chooser::Kind::Folder, caption, owner});
  if (folders_.empty()) {
    return {};
  }
  QString folder = folders_.front();
  folders_.pop_front();
  return folder;
}

}  // namespace seedcraft::testing
