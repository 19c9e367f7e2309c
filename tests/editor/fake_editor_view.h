#pragma once

#include <string>
#include <utility>
#include <vector>

#include "editor/editor_view.h"
#include "editor/torrent_fields.h"

namespace seedcraft::testing {

// The editor window without a window: records what it is told to show and answers ReadEdits
// with `edits`, which ShowFields fills as real controls would be filled, so a test edits only
// what the user would change.
class FakeEditorView : public EditorView {
 public:
  void ShowPath(const std::string& path) override {
    shownPath = path;
    ++pathsShown;
  }

  void ShowFields(TorrentFields fields) override {
    edits = UntouchedEdits(fields);
    shown = std::move(fields);
    ++fieldsShown;
  }

  TorrentEdits ReadEdits() const override { return edits; }

  std::string shownPath;
  int pathsShown = 0;
  TorrentFields shown;
  int fieldsShown = 0;
  TorrentEdits edits;
};

}  // namespace seedcraft::testing
