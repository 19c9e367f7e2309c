/*
 * Connects the window's messages to the presenter and answers the presenter's view calls with
 * messages to the controls. Create must succeed before the view methods have controls to work on.
 * Clicks, drops and closing all arrive in OnMessage, which passes button clicks on to OnControl.
 */
#include "creator/win32/creator_main_window.h"

#include <commctrl.h>

#include "core/platform/wide_text.h"
#include "creator/creator_inputs.h"
#include "creator/creator_layout.h"
#include "creator/creator_presenter.h"
#include "gui/win32/control_text.h"

namespace seedcraft {
namespace {

using namespace creator_layout;
using platform::WideFromUtf8;

}  // namespace

// The presenter gets this view while no window exists yet; the handles come with Create.
CreatorMainWindow::CreatorMainWindow(DialogService& dialogs, UiLoop& loop)
    : controls_(kWindow), presenter_(std::make_unique<CreatorPresenter>(*this, dialogs, loop)) {}

CreatorMainWindow::~CreatorMainWindow() {
  // reset() clears the pointer before deleting the presenter, so OnMessage already sees null while
  // a job is being stopped.
  presenter_.reset();
  Destroy();
}

bool CreatorMainWindow::Create() {
  if (!CreateHidden(L"SeedcraftCreatorWindow", WideFromUtf8(kWindow.caption).c_str(),
                    kWindow.clientWidth, kWindow.clientHeight) ||
      !controls_.Create(hwnd())) {
    return false;
  }
  SendMessageW(Control(kFileOption), BM_SETCHECK, BST_CHECKED, 0);
  const HWND pieceSize = Control(kPieceSizeCombo);
  for (const std::string_view item : kPieceSizeItems) {
    // The wide string is a temporary that lives until SendMessageW returns, by which time the list
    // has its own copy.
    SendMessageW(pieceSize, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromUtf8(item).c_str()));
  }
  SendMessageW(pieceSize, CB_SETCURSEL, 0, 0);
  SendMessageW(Control(kProgressBar), PBM_SETRANGE32, 0, 100);
  SendMessageW(Control(kProgressBar), PBM_SETPOS, 0, 0);
  DragAcceptFiles(hwnd(), TRUE);
  Show(kFileOption);
  return true;
}

std::string CreatorMainWindow::ControlText(int id) const {
  return seedcraft::ControlText(Control(id));
}

void CreatorMainWindow::SetControlText(int id, const std::string& text) {
  seedcraft::SetControlText(Control(id), text);
}

bool CreatorMainWindow::IsChecked(int id) const {
  return SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CreatorMainWindow::SelectOption(int id) {
  // Clears every button in the id range from kFileOption to kFolderOption except id, so the range
  // must hold nothing but the options.
  CheckRadioButton(hwnd(), kFileOption, kFolderOption, id);
}

int CreatorMainWindow::SelectedItem(int id) const {
  const LRESULT selected = SendMessageW(Control(id), CB_GETCURSEL, 0, 0);
  return selected == CB_ERR ? -1 : static_cast<int>(selected);
}

void CreatorMainWindow::SetProgress(int id, int position) {
  SendMessageW(Control(id), PBM_SETPOS, position, 0);
}

void CreatorMainWindow::OnControl(int id) {
  switch (id) {
    case kFileOption:
    case kFolderOption:
      presenter_->OnOptionClicked();
      break;
    case kContentChooser:
      presenter_->OnChooseContent();
      break;
    case kTorrentChooser:
      presenter_->OnChooseOutput();
      break;
    case kCreateButton:
      presenter_->OnCreate();
      break;
    default:
      break;
  }
}

LRESULT CreatorMainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // While the presenter goes, the job it stops still takes the window's events: the window is
  // closing and does nothing with them.
  if (!presenter_) {
    // The default answer to WM_CLOSE would destroy the window; here that is left to the
    // destructor.
    return message == WM_CLOSE ? 0 : MainWindow::OnMessage(message, wParam, lParam);
  }
  switch (message) {
    case WM_COMMAND:
      // Radio buttons also report a double click; either way it is a click of the option.
      if (lParam != 0 && (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == BN_DOUBLECLICKED)) {
        OnControl(LOWORD(wParam));
      }
      return 0;
    case WM_DPICHANGED:
      // For this message wParam carries the new DPI and lParam points to the window rectangle that
      // Windows suggests for it.
      controls_.ChangeDpi(hwnd(), HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_DROPFILES:
      presenter_->OnDrop(TakeDroppedPaths(reinterpret_cast<HDROP>(wParam)));
      return 0;
    case WM_CLOSE:
      // Quitting only ends the message loop; the window itself lasts until its destructor.
      if (presenter_->OnClose()) PostQuitMessage(0);
      return 0;
    default:
      return MainWindow::OnMessage(message, wParam, lParam);
  }
}

}  // namespace seedcraft
