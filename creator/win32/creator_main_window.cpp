#include "creator/win32/creator_main_window.h"

#include <commctrl.h>

#include "core/platform/windows/wide_text.h"
#include "creator/creator_inputs.h"
#include "creator/creator_messages.h"
#include "creator/creator_presenter.h"
#include "creator/win32/creator_controls.h"
#include "gui/win32/control_text.h"

namespace seedcraft {
namespace {

using namespace creator_controls;
using platform::WideFromUtf8;

// Sizes the selection field so that the closed combo box has the given height. The frame around
// the field differs between systems, and under Wine the field's height reads back 2 more than
// was set, so the closed height is measured and the height last set corrected until it fits.
void SetClosedHeight(HWND combo, int closedHeight) {
  auto field = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, -1, 0));
  for (int attempt = 0; attempt < 3; ++attempt) {
    RECT closed;
    GetWindowRect(combo, &closed);
    const int difference = closedHeight - (closed.bottom - closed.top);
    if (difference == 0) return;
    field += difference;
    SendMessageW(combo, CB_SETITEMHEIGHT, -1, field);
  }
}

bool IsChecked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

}  // namespace

CreatorMainWindow::CreatorMainWindow(DialogService& dialogs, UiLoop& loop)
    : presenter_(std::make_unique<CreatorPresenter>(*this, dialogs, loop)) {}

CreatorMainWindow::~CreatorMainWindow() { presenter_.reset(); }

bool CreatorMainWindow::Create() {
  if (!CreateHidden(L"SeedcraftCreatorWindow",
                    WideFromUtf8(creator_messages::kWindowCaption).c_str(), kClientWidth,
                    kClientHeight) ||
      !CreateControls(hwnd(), Controls())) {
    return false;
  }
  SendMessageW(Control(kFileOption), BM_SETCHECK, BST_CHECKED, 0);
  const HWND pieceSize = Control(kPieceSize);
  for (const std::string_view item : kPieceSizeItems) {
    SendMessageW(pieceSize, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(WideFromUtf8(item).c_str()));
  }
  SendMessageW(pieceSize, CB_SETCURSEL, 0, 0);
  SetClosedHeight(pieceSize, kPieceSizeClosedHeight);
  SendMessageW(Control(kProgress), PBM_SETRANGE32, 0, 100);
  SendMessageW(Control(kProgress), PBM_SETPOS, 0, 0);
  DragAcceptFiles(hwnd(), TRUE);
  Show(kFileOption);
  return true;
}

CreatorView::ContentKind CreatorMainWindow::SelectedContentKind() const {
  return IsChecked(Control(kFolderOption)) ? ContentKind::Folder : ContentKind::File;
}

void CreatorMainWindow::SelectContentKind(ContentKind kind) {
  CheckRadioButton(hwnd(), kFileOption, kFolderOption,
                   kind == ContentKind::Folder ? kFolderOption : kFileOption);
}

std::string CreatorMainWindow::ContentPath() const { return ControlText(Control(kContentPath)); }

void CreatorMainWindow::SetContentPath(const std::string& path) {
  SetControlText(Control(kContentPath), path);
}

std::string CreatorMainWindow::TorrentPath() const { return ControlText(Control(kTorrentPath)); }

void CreatorMainWindow::SetTorrentPath(const std::string& path) {
  SetControlText(Control(kTorrentPath), path);
}

std::string CreatorMainWindow::TrackerText() const { return ControlText(Control(kTrackers)); }

std::string CreatorMainWindow::Comment() const { return ControlText(Control(kComment)); }

bool CreatorMainWindow::IsPrivateChecked() const { return IsChecked(Control(kPrivate)); }

int CreatorMainWindow::PieceSizeIndex() const {
  const LRESULT selected = SendMessageW(Control(kPieceSize), CB_GETCURSEL, 0, 0);
  return selected == CB_ERR ? -1 : static_cast<int>(selected);
}

void CreatorMainWindow::SetStatusText(const std::string& text) {
  SetControlText(Control(kStatus), text);
}

void CreatorMainWindow::SetProgress(int position) {
  SendMessageW(Control(kProgress), PBM_SETPOS, position, 0);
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
    case kCreate:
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
    return message == WM_CLOSE ? 0 : MainWindow::OnMessage(message, wParam, lParam);
  }
  switch (message) {
    case WM_COMMAND:
      // Radio buttons also report a double click; either way it is a click of the option.
      if (lParam != 0 && (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == BN_DOUBLECLICKED)) {
        OnControl(LOWORD(wParam));
      }
      return 0;
    case WM_DROPFILES:
      presenter_->OnDrop(TakeDroppedPaths(reinterpret_cast<HDROP>(wParam)));
      return 0;
    case WM_CLOSE:
      if (presenter_->OnClose()) PostQuitMessage(0);
      return 0;
    default:
      return MainWindow::OnMessage(message, wParam, lParam);
  }
}

}  // namespace seedcraft
