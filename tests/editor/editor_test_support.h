#pragma once

#include <QString>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/qt/editor_window.h"
#include "tests/editor/torrent_fixture.h"
#include "tests/support/fake_dialog_service.h"
#include "tests/support/temp_dir.h"

// Lets GoogleTest print Qt texts in its failure messages.
void PrintTo(const QString& text, std::ostream* out);

namespace seedcraft::testing {

// The real editor window over a temporary folder, driven through its controls and the fake
// dialogs.
class EditorHarness {
 public:
  EditorHarness();
  ~EditorHarness();

  EditorWindow& window() { return *window_; }
  FakeDialogService& dialogs() { return dialogs_; }
  const TempDir& dir() const { return dir_; }

  template <class Control>
  Control* Find(const char* objectName) const {
    return window_->findChild<Control*>(QString::fromLatin1(objectName));
  }

  std::string WriteTorrent(const std::string& name, const TorrentFixture& fixture) const;
  // Answers the chooser with `path` (empty: cancelled) and presses "...".
  void Choose(const std::string& path);
  void PressSave();

  std::string Text(const char* lineEditName) const;
  std::string Trackers() const;
  void SetTrackers(const QString& text);
  void SetText(const char* lineEditName, const QString& text);
  // The file list as the user sees it: each row's two cells.
  std::vector<std::pair<std::string, std::string>> Rows() const;
  // Everything the controls show, one "name=value" line per control, for before/after checks.
  std::vector<std::string> Snapshot() const;
  // The messages shown so far as "icon|title|text".
  std::vector<std::string> Messages() const;

 private:
  TempDir dir_;
  FakeDialogService dialogs_;
  std::unique_ptr<EditorWindow> window_;
};

}  // namespace seedcraft::testing
