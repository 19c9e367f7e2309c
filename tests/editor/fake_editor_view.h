#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor_view.h"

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
    edits = {};
    std::istringstream lines(fields.trackers);
    for (std::string line; std::getline(lines, line);) {
      edits.trackerLines.push_back(line);
    }
    edits.publisher = fields.publisher;
    edits.publisherUrl = fields.publisherUrl;
    edits.comment = fields.comment;
    edits.createdBy = fields.createdBy;
    edits.rootFolder = fields.rootFolder;
    edits.isPrivate = fields.isPrivate;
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
