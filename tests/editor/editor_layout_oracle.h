/*
 * Holds the expected look of the editor window as compile-time constants, with no code to run: its
 * caption, its size, the columns of its file list and one row per control. The rows share a single
 * origin, so controls lying inside the group box are not placed relative to it. Array lengths
 * follow from the rows, so no separate count has to be kept in step.
 */
#pragma once

#include "tests/support/layout_oracle.h"

// The editor window as its design lists it.
namespace seedcraft::testing::editor_oracle {

inline constexpr char kCaption[] = "Редактирование Torrent файла";
inline constexpr int kClientWidth = 428;
inline constexpr int kClientHeight = 490;

struct OracleColumn {
  const char* caption;
  int width;
};
// The widths add up to 370, which leaves 30 of the 400 that the fileList row below is wide.
inline constexpr OracleColumn kFileColumns[] = {{"Файл", 290}, {"Размер", 80}};

// Indexes run from 0 to 26 without a gap, so a row put in the middle means renumbering those after
// it. The order does not strictly follow position: privateCheck comes before rootFolderLabel,
// which lies to its left. As an example of the shared origin, infoHashGroup spans x 5 to 415 and y
// 255 to 449, and fileList, spanning x 10 to 410 and y 330 to 440, falls inside it.
inline constexpr OracleControl kControls[] = {
    {0, "fileLabel", "static text", "Файл:", 5, 15, 40, 15, ""},
    {1, "pathEdit", "edit", "", 50, 10, 330, 20, ""},
    {2, "browseButton", "push button", "...", 385, 10, 30, 20, ""},
    {3, "trackersLabel", "static text", "Трекеры:", 5, 40, 75, 15, ""},
    {4, "trackersBox", "rich edit", "", 5, 55, 410, 65, ""},
    {5, "publisherLabel", "static text", "Публикатор:", 5, 135, 110, 15, ""},
    {6, "publisherEdit", "edit", "", 120, 130, 295, 20, ""},
    {7, "publisherUrlLabel", "static text", "Адрес публикатора", 5, 160, 110, 15, ""},
    {8, "publisherUrlEdit", "edit", "", 120, 155, 295, 20, ""},
    {9, "commentLabel", "static text", "Комментарий", 5, 185, 110, 15, ""},
    {10, "commentEdit", "edit", "", 120, 180, 295, 20, ""},
    {11, "createdByLabel", "static text", "Создано:", 5, 210, 110, 15, ""},
    {12, "createdByEdit", "edit", "", 120, 205, 90, 20, ""},
    {13, "creationDateLabel", "static text", "Дата создания:", 225, 210, 90, 15, "SS_RIGHT"},
    {14, "creationDateEdit", "edit", "", 320, 205, 95, 20, "ES_READONLY"},
    {15, "totalSizeLabel", "static text", "Размер, байт:", 5, 235, 110, 15, ""},
    {16, "totalSizeEdit", "edit", "", 120, 230, 90, 20, "ES_READONLY"},
    {17, "pieceSizeLabel", "static text", "Размер части:", 225, 235, 90, 15, "SS_RIGHT"},
    {18, "pieceSizeEdit", "edit", "", 320, 230, 95, 20, "ES_READONLY"},
    {19, "infoHashGroup", "group box",
     "При редактировании изменится идентификатор торрента 'INFO Hash'!", 5, 255, 410, 194, ""},
    {20, "infoHashLabel", "static text", "INFO Hash:", 10, 280, 65, 15, ""},
    {21, "infoHashEdit", "edit", "", 80, 275, 330, 20, "ES_READONLY"},
    {22, "privateCheck", "check box", "Частный торрент", 300, 304, 110, 15, ""},
    {23, "rootFolderLabel", "static text", "Корневая папка:", 10, 306, 94, 15, ""},
    {24, "rootFolderEdit", "edit", "", 108, 300, 180, 20, ""},
    {25, "fileList", "list view", "", 10, 330, 400, 110, ""},
    {26, "saveButton", "push button", "Сохранить", 330, 457, 80, 24, ""},
};

}  // namespace seedcraft::testing::editor_oracle
