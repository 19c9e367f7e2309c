/*
 * Describes the editor window as compile-time data: identifiers, one table of controls with their
 * texts and rectangles, the window's size and the columns of its file list. The presenter
 * addresses the controls by the same identifiers, so the enumeration, the table and the
 * presenter's calls have to change together.
 */
#pragma once

#include "gui/window_layout.h"

// The editor window, once for every frontend.
namespace seedcraft::editor_layout {

// The identifiers the frontends fill, read and dispatch by.
enum Id : int {
  // The numbers left out here, such as 0, 3, 19 and 23, belong to the labels and the group box,
  // which the table numbers directly.
  kPathEdit = 1,
  kBrowseButton = 2,
  kTrackersBox = 4,
  kPublisherEdit = 6,
  kPublisherUrlEdit = 8,
  kCommentEdit = 10,
  kCreatedByEdit = 12,
  kCreationDateEdit = 14,
  kTotalSizeEdit = 16,
  kPieceSizeEdit = 18,
  kInfoHashEdit = 21,
  kPrivateCheck = 22,
  kRootFolderEdit = 24,
  kFileList = 25,
  kSaveButton = 26,
  // Identifiers run from 0 to 26, which makes 27. A new control needs a higher count, or the table
  // has too many entries to compile.
  kControlCount = 27,
};

using namespace layout;

// Each entry stands at the index equal to its identifier. Rectangles are x, y, width and height:
// the path field starts at 50 and is 330 wide, so it ends at 380, 5 before the browse button.
inline constexpr ControlLayout kControls[kControlCount] = {
    Label(0, "fileLabel", "Файл:", {5, 15, 40, 15}),
    Edit(kPathEdit, "pathEdit", {50, 10, 330, 20}),
    PushButton(kBrowseButton, "browseButton", "...", {385, 10, 30, 20}),
    Label(3, "trackersLabel", "Трекеры:", {5, 40, 75, 15}),
    RichEdit(kTrackersBox, "trackersBox", {5, 55, 410, 65}),
    Label(5, "publisherLabel", "Публикатор:", {5, 135, 110, 15}),
    Edit(kPublisherEdit, "publisherEdit", {120, 130, 295, 20}),
    Label(7, "publisherUrlLabel", "Адрес публикатора", {5, 160, 110, 15}),
    Edit(kPublisherUrlEdit, "publisherUrlEdit", {120, 155, 295, 20}),
    Label(9, "commentLabel", "Комментарий", {5, 185, 110, 15}),
    Edit(kCommentEdit, "commentEdit", {120, 180, 295, 20}),
    Label(11, "createdByLabel", "Создано:", {5, 210, 110, 15}),
    Edit(kCreatedByEdit, "createdByEdit", {120, 205, 90, 20}),
    Label(13, "creationDateLabel", "Дата создания:", {225, 210, 90, 15}, TextAlignment::Right),
    Edit(kCreationDateEdit, "creationDateEdit", {320, 205, 95, 20}, true),
    Label(15, "totalSizeLabel", "Размер, байт:", {5, 235, 110, 15}),
    Edit(kTotalSizeEdit, "totalSizeEdit", {120, 230, 90, 20}, true),
    Label(17, "pieceSizeLabel", "Размер части:", {225, 235, 90, 15}, TextAlignment::Right),
    Edit(kPieceSizeEdit, "pieceSizeEdit", {320, 230, 95, 20}, true),
    GroupBox(19, "infoHashGroup",
             "При редактировании изменится идентификатор торрента 'INFO Hash'!",
             {5, 255, 410, 194}),
    Label(20, "infoHashLabel", "INFO Hash:", {10, 280, 65, 15}),
    Edit(kInfoHashEdit, "infoHashEdit", {80, 275, 330, 20}, true),
    CheckBox(kPrivateCheck, "privateCheck", "Частный торрент", {300, 304, 110, 15}),
    Label(23, "rootFolderLabel", "Корневая папка:", {10, 306, 94, 15}),
    Edit(kRootFolderEdit, "rootFolderEdit", {108, 300, 180, 20}),
    ListView(kFileList, "fileList", {10, 330, 400, 110}),
    PushButton(kSaveButton, "saveButton", "Сохранить", {330, 457, 80, 24}),
};

// The rightmost controls end at x 415 and the save button at y 481, which leaves margins of 13 and
// 9.
inline constexpr WindowLayout kWindow{"Редактирование Torrent файла", 428, 490, kControls};

// The file list's columns: the path and the size.
inline constexpr ColumnLayout kFileColumns[] = {{"Файл", 290}, {"Размер", 80}};

}  // namespace seedcraft::editor_layout
