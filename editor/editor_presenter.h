#pragma once

#include <string>
#include <vector>

#include "core/torrent_info.h"
#include "editor/torrent_edits.h"

namespace seedcraft {

class DialogService;
class EditorView;

// The editor window's rules, without any GUI toolkit: the chooser, loading and showing a
// torrent, saving the edits back, and files handed over at start or dropped on the window. The
// view forwards its events here and shows what it is told.
class EditorPresenter {
 public:
  EditorPresenter(EditorView& view, DialogService& dialogs);

  // "...": the open chooser; its answer becomes the current path.
  void Browse();
  // "Сохранить".
  void Save();
  // A path handed over as if the chooser had answered it: a missing path, a folder and an empty
  // file change the current path and nothing else.
  void Open(const std::string& path);
  // The path the command line names: shown absolute and loaded whatever it names, so that a
  // missing, empty or unusable file is reported with the load's own message.
  void OpenStartUpPath(const std::string& path);
  // Whether a drop of these paths would be taken: one non-empty file named *.torrent.
  bool AcceptsDrop(const std::vector<std::string>& paths) const;
  // Opens a dropped file; a drop that is not taken changes nothing.
  void Drop(const std::vector<std::string>& paths);

  // A window that could not be created: the box the program shows before it ends.
  static void ReportWindowFailure(DialogService& dialogs);
  // What the editable controls give back after a record is shown and nobody has touched them:
  // the edits a save of the unchanged window starts from.
  static TorrentEdits UntouchedEdits(const TorrentInfo& record);

  const TorrentInfo& record() const { return record_; }
  const std::string& currentPath() const { return currentPath_; }

 private:
  void ShowTorrent(const std::string& path);
  void ShowRecord();
  TorrentEdits ReadEdits() const;
  bool SaveEdits();

  EditorView& view_;
  DialogService& dialogs_;
  TorrentInfo record_;
  // The path the chooser gave last; the one Save writes to.
  std::string currentPath_;
  // The path whose load the record holds; empty while it holds nothing or a failed load.
  std::string loadedPath_;
};

}  // namespace seedcraft
