/*
 * Maps each CreatorView call by its control id to a public field, so a presenter can run without a
 * window. An id that a call does not expect records a test failure and the run goes on. The two
 * option ids share one field, so exactly one of them is checked. Status texts and bar positions
 * also go into histories, after a check of the calling thread.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "creator/creator_layout.h"
#include "creator/creator_view.h"

namespace seedcraft::testing {

// The creator window's controls as plain values: the test sets what the user typed and reads what
// the presenter showed. Every status text and bar position shown is kept in order, and a change
// made on any thread but the one that created the view is counted.
class FakeCreatorView : public CreatorView {
 public:
  std::string ControlText(int id) const override {
    using namespace creator_layout;
    switch (id) {
      case kContentPathEdit:
        return contentPath;
      case kTorrentPathEdit:
        return torrentPath;
      case kTrackersEdit:
        return trackerText;
      case kCommentEdit:
        return comment;
      default:
        ADD_FAILURE() << "control " << id << " is not read";
        // ADD_FAILURE does not end the call, so a value must still be returned.
        return {};
    }
  }

  void SetControlText(int id, const std::string& text) override {
    using namespace creator_layout;
    switch (id) {
      case kContentPathEdit:
        contentPath = text;
        return;
      case kTorrentPathEdit:
        torrentPath = text;
        return;
      case kStatusLabel:
        // Of the texts written here, only the status is checked for its thread; the two path edits
        // are not.
        CountForeignThread();
        status = text;
        statusHistory.push_back(text);
        return;
      default:
        ADD_FAILURE() << "control " << id << " is not written";
    }
  }

  bool IsChecked(int id) const override {
    using namespace creator_layout;
    switch (id) {
      case kFileOption:
        return kind == ContentKind::File;
      case kFolderOption:
        return kind == ContentKind::Folder;
      case kPrivateCheck:
        return isPrivate;
      default:
        ADD_FAILURE() << "control " << id << " has no check";
        return false;
    }
  }

  void SelectOption(int id) override {
    EXPECT_TRUE(id == creator_layout::kFileOption || id == creator_layout::kFolderOption) << id;
    // An id that is neither option has failed the expectation above and then selects File.
    kind = id == creator_layout::kFolderOption ? ContentKind::Folder : ContentKind::File;
  }

  int SelectedItem(int id) const override {
    EXPECT_EQ(id, creator_layout::kPieceSizeCombo);
    // The index is returned even when the id is wrong, as the expectation does not stop the call.
    return pieceSizeIndex;
  }

  void SetProgress(int id, int position) override {
    EXPECT_EQ(id, creator_layout::kProgressBar);
    CountForeignThread();
    bar = position;
    // Repeats are kept: showing 57 twice adds two entries, while bar holds just the latest
    // position.
    barHistory.push_back(position);
  }

  ContentKind kind = ContentKind::File;
  std::string contentPath;
  std::string torrentPath;
  std::string trackerText;
  std::string comment;
  bool isPrivate = false;
  int pieceSizeIndex = 0;
  std::string status;
  int bar = 0;
  std::vector<std::string> statusHistory;
  std::vector<int> barHistory;
  int changesOffWindowThread = 0;

 private:
  // Counts instead of failing, so the test decides when to compare the total with zero.
  void CountForeignThread() {
    if (std::this_thread::get_id() != windowThread_) {
      ++changesOffWindowThread;
    }
  }

  // Taken at construction, so the view must be created on the thread that plays the window's.
  const std::thread::id windowThread_ = std::this_thread::get_id();
};

}  // namespace seedcraft::testing
