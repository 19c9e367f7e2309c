#pragma once

#include <memory>
#include <string>

#include "creator/creator_presenter.h"
#include "tests/support/fake_dialog_service.h"
#include "tests/support/window_driver.h"

namespace seedcraft::testing {

// The creator's real window of one frontend, with its presenter and real UI loop, answered by
// `dialogs`. Each frontend's window tests define these; the scenarios run on either.
class OpenCreator {
 public:
  virtual ~OpenCreator() = default;
  virtual WindowDriver& window() = 0;
  virtual CreatorPresenter& presenter() = 0;
};

std::unique_ptr<OpenCreator> OpenCreatorWindow(FakeDialogService& dialogs);

// The folder that the real peers read afterwards; empty when the peers read the torrent at once,
// in CheckWithPeers.
std::string PeerResultsFolder();

// Lets the real peers read a torrent made through the window, of the content in `savePath`
// (the folder that holds the shared file or folder), where this platform can run them now.
void CheckWithPeers(const std::string& torrent, const std::string& savePath);

}  // namespace seedcraft::testing
