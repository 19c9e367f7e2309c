/*
 * Holds the fixed table from which the window's controls are made: class, caption, position, size
 * and styles. The styles shared by several rows are composed above it.
 */
#include "creator/win32/creator_controls.h"

#include <commctrl.h>

namespace seedcraft::creator_controls {
namespace {

// WS_GROUP is left out because only the first option may carry it. With it on both, each would
// form its own group, and checking one would not clear the other.
constexpr DWORD kOptionStyle = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr DWORD kComboStyle = CBS_DROPDOWNLIST | WS_TABSTOP | WS_BORDER | WS_VSCROLL | WS_GROUP;

}  // namespace

// Built on the first call and kept, so the reference stays valid. Each row's index equals its
// identifier, for example row 3 is kContentPath. A new control therefore needs its row at the
// matching place and a larger array size here and in the header.
const std::array<ControlSpec, 19>& Controls() {
  static const std::array<ControlSpec, 19> controls{{
      {kContentLabel, L"Static", L"Путь к файлам:", 10, 10, 200, 15, kStaticStyle},
      {kFileOption, L"Button", L"Файл", 220, 10, 65, 15, kOptionStyle | WS_GROUP},
      {kFolderOption, L"Button", L"Папка", 295, 10, 75, 15, kOptionStyle},
      {kContentPath, L"Edit", L"", 10, 30, 335, 20, kEditStyle | ES_READONLY, WS_EX_CLIENTEDGE},
      {kContentChooser, L"Button", L"...", 350, 30, 30, 20, kPushButtonStyle},
      {kTorrentLabel, L"Static", L"Торрент файл:", 10, 65, 335, 15, kStaticStyle},
      {kTorrentPath, L"Edit", L"", 10, 85, 335, 20, kEditStyle | ES_READONLY, WS_EX_CLIENTEDGE},
      {kTorrentChooser, L"Button", L"...", 350, 85, 30, 20, kPushButtonStyle},
      {kPropertiesGroup, L"Button", L"Свойства торрента", 15, 120, 355, 205, kGroupBoxStyle},
      {kTrackersLabel, L"Static", L"Трекеры:", 25, 140, 335, 15, kStaticStyle},
      {kTrackers, L"Edit", L"", 25, 160, 335, 74,
       kEditStyle | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, WS_EX_CLIENTEDGE},
      {kCommentLabel, L"Static", L"Комментарий:", 25, 245, 330, 15, kStaticStyle},
      {kComment, L"Edit", L"", 25, 265, 335, 20, kEditStyle, WS_EX_CLIENTEDGE},
      {kPieceSizeLabel, L"Static", L"Размер частей:", 165, 300, 110, 15, kStaticStyle | SS_RIGHT},
      {kPrivate, L"Button", L"Частный торрент", 25, 300, 120, 15, kCheckBoxStyle},
      {kPieceSize, L"ComboBox", L"", 280, 295, 80, kPieceSizeDropHeight, kComboStyle},
      {kProgress, PROGRESS_CLASSW, L"", 15, 350, 265, 15, PBS_SMOOTH},
      {kCreate, L"Button", L"Создать", 295, 340, 75, 25, kPushButtonStyle},
      // Cut at the right edge rather than wrapped: a long file name stays on its one line.
      {kStatus, L"Static", L"", 15, 335, 265, 15, kStaticStyle | SS_LEFTNOWORDWRAP},
  }};
  return controls;
}

}  // namespace seedcraft::creator_controls
