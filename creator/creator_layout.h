#pragma once

#include "gui/window_layout.h"

// The creator window, once for every frontend.
namespace seedcraft::creator_layout {

// The identifiers the frontends fill, read and dispatch by.
enum Id : int {
  kFileOption = 1,
  kFolderOption = 2,
  kContentPathEdit = 3,
  kContentChooser = 4,
  kTorrentPathEdit = 6,
  kTorrentChooser = 7,
  kTrackersEdit = 10,
  kCommentEdit = 12,
  kPrivateCheck = 14,
  kPieceSizeCombo = 15,
  kProgressBar = 16,
  kCreateButton = 17,
  kStatusLabel = 18,
  kControlCount = 19,
};

using namespace layout;

inline constexpr ControlLayout kControls[kControlCount] = {
    Label(0, "contentPathLabel", "Путь к файлам:", {10, 10, 200, 15}),
    OptionButton(kFileOption, "fileOption", "Файл", {220, 10, 65, 15}, true),
    OptionButton(kFolderOption, "folderOption", "Папка", {295, 10, 75, 15}, false),
    Edit(kContentPathEdit, "contentPathEdit", {10, 30, 335, 20}, true),
    PushButton(kContentChooser, "contentChooserButton", "...", {350, 30, 30, 20}),
    Label(5, "torrentPathLabel", "Торрент файл:", {10, 65, 335, 15}),
    Edit(kTorrentPathEdit, "torrentPathEdit", {10, 85, 335, 20}, true),
    PushButton(kTorrentChooser, "torrentChooserButton", "...", {350, 85, 30, 20}),
    GroupBox(8, "propertiesGroup", "Свойства торрента", {15, 120, 355, 205}),
    Label(9, "trackersLabel", "Трекеры:", {25, 140, 335, 15}),
    MultiLineEdit(kTrackersEdit, "trackersEdit", {25, 160, 335, 74}),
    Label(11, "commentLabel", "Комментарий:", {25, 245, 330, 15}),
    Edit(kCommentEdit, "commentEdit", {25, 265, 335, 20}),
    Label(13, "pieceSizeLabel", "Размер частей:", {165, 300, 110, 15}, TextAlignment::Right),
    CheckBox(kPrivateCheck, "privateCheck", "Частный торрент", {25, 300, 120, 15}),
    ComboBox(kPieceSizeCombo, "pieceSizeCombo", {280, 295, 80, 22}, 350),
    ProgressBar(kProgressBar, "progressBar", {15, 350, 265, 15}),
    PushButton(kCreateButton, "createButton", "Создать", {295, 340, 75, 25}),
    // Cut at the right edge rather than wrapped: a long file name stays on its one line.
    Label(kStatusLabel, "statusLabel", "", {15, 335, 265, 15}, TextAlignment::LeftNoWordWrap),
};

// The caption starts with a Latin C; the boxes' title starts with a Cyrillic one.
inline constexpr WindowLayout kWindow{"Cоздание торрента.", 384, 374, kControls};

}  // namespace seedcraft::creator_layout
