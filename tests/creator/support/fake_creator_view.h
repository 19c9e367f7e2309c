#pragma once

#include <string>
#include <thread>
#include <vector>

#include "creator/creator_view.h"

namespace seedcraft::testing {

// The creator window's controls as plain values: the test sets what the user typed and reads what
// the presenter showed. Every status text and bar position shown is kept in order, and a change
// made on any thread but the one that created the view is counted.
class FakeCreatorView : public CreatorView {
 public:
  ContentKind SelectedContentKind() const override { return kind; }
  void SelectContentKind(ContentKind selected) override { kind = selected; }
  std::string ContentPath() const override { return contentPath; }
  void SetContentPath(const std::string& path) override { contentPath = path; }
  std::string TorrentPath() const override { return torrentPath; }
  void SetTorrentPath(const std::string& path) override { torrentPath = path; }
  std::string TrackerText() const override { return trackerText; }
  std::string Comment() const override { return comment; }
  bool IsPrivateChecked() const override { return isPrivate; }
  int PieceSizeIndex() const override { return pieceSizeIndex; }
  void SetStatusText(const std::string& text) override {
    CountForeignThread();
    status = text;
    statusHistory.push_back(text);
  }
  void SetProgress(int position) override {
    CountForeignThread();
    bar = position;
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
  void CountForeignThread() {
    if (std::this_thread::get_id() != windowThread_) {
      ++changesOffWindowThread;
    }
  }

  const std::thread::id windowThread_ = std::this_thread::get_id();
};

}  // namespace seedcraft::testing
