#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editor/editor_layout.h"
#include "editor/editor_view.h"
#include "editor/torrent_edits.h"

namespace seedcraft::testing {

// Everything the window shows of a loaded torrent, as the texts its controls take.
struct TorrentFields {
  std::string trackers;  // one URL a line, separated by line feeds
  std::string publisher;
  std::string publisherUrl;
  std::string comment;
  std::string createdBy;
  std::string creationDate;
  std::string totalSize;
  std::string pieceSize;
  std::string infoHash;
  std::string rootFolder;
  bool rootFolderEditable = true;
  bool isPrivate = false;
  std::vector<FileRow> files;
};

// The editor window without a window: records what it is told to show in `shown`, and holds in
// `edits` what its editable controls would hold, filled as real controls would be filled when a
// torrent is shown, so a test edits only what the user would change.
class FakeEditorView : public EditorView {
 public:
  void SetControlText(int id, const std::string& text) override {
    using namespace editor_layout;
    switch (id) {
      case kTrackersBox:
        shown.trackers = text;
        edits.trackerLines = SplitTrackerText(text);
        return;
      case kPathEdit:
        shownPath = text;
        ++pathsShown;
        return;
      case kPublisherEdit:
        shown.publisher = edits.publisher = text;
        return;
      case kPublisherUrlEdit:
        shown.publisherUrl = edits.publisherUrl = text;
        return;
      case kCommentEdit:
        shown.comment = edits.comment = text;
        return;
      case kCreatedByEdit:
        shown.createdBy = edits.createdBy = text;
        return;
      case kCreationDateEdit:
        shown.creationDate = text;
        return;
      case kTotalSizeEdit:
        shown.totalSize = text;
        return;
      case kPieceSizeEdit:
        shown.pieceSize = text;
        return;
      case kInfoHashEdit:
        shown.infoHash = text;
        return;
      case kRootFolderEdit:
        shown.rootFolder = edits.rootFolder = text;
        return;
      default:
        ADD_FAILURE() << "no field " << id;
    }
  }

  std::string ControlText(int id) const override {
    using namespace editor_layout;
    switch (id) {
      case kTrackersBox:
        return TrackerText();
      case kPublisherEdit:
        return edits.publisher;
      case kPublisherUrlEdit:
        return edits.publisherUrl;
      case kCommentEdit:
        return edits.comment;
      case kCreatedByEdit:
        return edits.createdBy;
      case kRootFolderEdit:
        return edits.rootFolder;
      default:
        ADD_FAILURE() << "field " << id << " is not read";
        return {};
    }
  }

  void SetEnabled(int id, bool enabled) override {
    EXPECT_EQ(id, editor_layout::kRootFolderEdit);
    shown.rootFolderEditable = enabled;
  }

  void SetChecked(int id, bool checked) override {
    EXPECT_EQ(id, editor_layout::kPrivateCheck);
    shown.isPrivate = edits.isPrivate = checked;
  }

  bool IsChecked(int id) const override {
    EXPECT_EQ(id, editor_layout::kPrivateCheck);
    return edits.isPrivate;
  }

  // The last control a shown torrent fills.
  void ShowFiles(std::vector<FileRow> rows) override {
    shown.files = std::move(rows);
    ++fieldsShown;
  }

  std::string shownPath;
  int pathsShown = 0;
  TorrentFields shown;
  int fieldsShown = 0;
  TorrentEdits edits;

 private:
  // The lines as a control would give them back, with Windows line breaks.
  std::string TrackerText() const {
    std::string text;
    for (const std::string& line : edits.trackerLines) {
      if (&line != &edits.trackerLines.front()) text += "\r\n";
      text += line;
    }
    return text;
  }
};

}  // namespace seedcraft::testing
