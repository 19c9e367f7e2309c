/*
 * Describes the editor window as a table with one row per control: identifier, window class,
 * caption, position, size, style and, where there is one, extended style. Controls fills in the
 * two things known at run time, the rich edit's class and whether it needs its own sunken edge.
 * The rows stand in the order of the Id values, so a control added or moved here needs the same
 * change in the enum and in the array's size.
 */
#include "editor/win32/editor_controls.h"

#include <commctrl.h>
#include <richedit.h>

namespace seedcraft::editor_controls {
namespace {

// Read-only rather than disabled, so the text can still be selected and copied.
constexpr DWORD kReadOnlyEditStyle = kEditStyle | ES_READONLY;
// Horizontal scrolling keeps a long address on one line instead of wrapping it. ES_NOHIDESEL
// leaves the selection visible when the focus is elsewhere, and ES_WANTRETURN lets Enter start a
// new line where a dialog would press its default button.
constexpr DWORD kRichEditStyle = WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                 ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL |
                                 ES_WANTRETURN;
// Virtual mode: the rows are asked for as they are drawn, so 100,000 files cost nothing up front.
constexpr DWORD kListStyle =
    WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHAREIMAGELISTS | LVS_OWNERDATA;

}  // namespace

std::array<ControlSpec, 27> Controls(const wchar_t* richEditClass, bool visualStyles) {
  // Goes to the trackers box alone; the other sunken controls ask for WS_EX_CLIENTEDGE in either
  // case.
  const DWORD richEditEdge = visualStyles ? 0 : WS_EX_CLIENTEDGE;
  // Each label stands just before its field, the order in which screen readers look for a field's
  // name. The numbers depend on each other: the group box runs from 255 to 449 and encloses the
  // file list, which ends at 440, while the Save button starts below it at 457 and ends at 481,
  // inside kClientHeight (490).
  return {{
      {kPathLabel, L"Static", L"Файл:", 5, 15, 40, 15, kStaticStyle},
      {kPath, L"Edit", L"", 50, 10, 330, 20, kEditStyle, WS_EX_CLIENTEDGE},
      {kChooser, L"Button", L"...", 385, 10, 30, 20, kPushButtonStyle},
      {kTrackersLabel, L"Static", L"Трекеры:", 5, 40, 75, 15, kStaticStyle},
      {kTrackers, richEditClass, L"", 5, 55, 410, 65, kRichEditStyle, richEditEdge},
      {kPublisherLabel, L"Static", L"Публикатор:", 5, 135, 110, 15, kStaticStyle},
      {kPublisher, L"Edit", L"", 120, 130, 295, 20, kEditStyle, WS_EX_CLIENTEDGE},
      {kPublisherUrlLabel, L"Static", L"Адрес публикатора", 5, 160, 110, 15, kStaticStyle},
      {kPublisherUrl, L"Edit", L"", 120, 155, 295, 20, kEditStyle, WS_EX_CLIENTEDGE},
      {kCommentLabel, L"Static", L"Комментарий", 5, 185, 110, 15, kStaticStyle},
      {kComment, L"Edit", L"", 120, 180, 295, 20, kEditStyle, WS_EX_CLIENTEDGE},
      {kCreatedByLabel, L"Static", L"Создано:", 5, 210, 110, 15, kStaticStyle},
      {kCreatedBy, L"Edit", L"", 120, 205, 90, 20, kEditStyle, WS_EX_CLIENTEDGE},
      {kCreationDateLabel, L"Static", L"Дата создания:", 225, 210, 90, 15,
       kStaticStyle | SS_RIGHT},
      {kCreationDate, L"Edit", L"", 320, 205, 95, 20, kReadOnlyEditStyle, WS_EX_CLIENTEDGE},
      {kTotalSizeLabel, L"Static", L"Размер, байт:", 5, 235, 110, 15, kStaticStyle},
      {kTotalSize, L"Edit", L"", 120, 230, 90, 20, kReadOnlyEditStyle, WS_EX_CLIENTEDGE},
      {kPieceSizeLabel, L"Static", L"Размер части:", 225, 235, 90, 15, kStaticStyle | SS_RIGHT},
      {kPieceSize, L"Edit", L"", 320, 230, 95, 20, kReadOnlyEditStyle, WS_EX_CLIENTEDGE},
      {kInfoHashGroup, L"Button",
       L"При редактировании изменится идентификатор торрента 'INFO Hash'!", 5, 255, 410, 194,
       kGroupBoxStyle},
      {kInfoHashLabel, L"Static", L"INFO Hash:", 10, 280, 65, 15, kStaticStyle},
      {kInfoHash, L"Edit", L"", 80, 275, 330, 20, kReadOnlyEditStyle, WS_EX_CLIENTEDGE},
      {kPrivate, L"Button", L"Частный торрент", 300, 304, 110, 15, kCheckBoxStyle},
      {kRootFolderLabel, L"Static", L"Корневая папка:", 10, 306, 94, 15, kStaticStyle},
      {kRootFolder, L"Edit", L"", 108, 300, 180, 20, kEditStyle, WS_EX_CLIENTEDGE},
      {kFiles, WC_LISTVIEWW, L"", 10, 330, 400, 110, kListStyle, WS_EX_CLIENTEDGE},
      {kSave, L"Button", L"Сохранить", 330, 457, 80, 24, kPushButtonStyle},
  }};
}

}  // namespace seedcraft::editor_controls
