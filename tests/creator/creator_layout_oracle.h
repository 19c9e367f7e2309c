/*
 * Holds the expected look of the creator window as plain constants: caption, client size, the drop
 * height of the combo box and a row for each control. They are written out apart from the layout
 * the program uses, so a change made only there shows up as a mismatch.
 */
#pragma once

#include "tests/support/layout_oracle.h"

// The creator window as its design lists it.
namespace seedcraft::testing::creator_oracle {

// Adjacent literals are joined into one string, with nothing between the parts.
inline constexpr char kCaption[] =
    "C"
    "оздание торрента.";
// The controls fit inside: the rightmost edge is 350 + 30 = 380 and the lowest 340 + 25 = 365.
inline constexpr int kClientWidth = 384;
inline constexpr int kClientHeight = 374;
// Kept out of the table, where the combo box's row has only its closed height of 22.
inline constexpr int kComboDropHeight = 350;

// The leading numbers follow the order of the array, not the place on screen: the status label
// comes last yet sits above the progress bar. WS_GROUP on the first option button puts both
// options in one group.
inline constexpr OracleControl kControls[] = {
    {0, "contentPathLabel", "static text", "Путь к файлам:", 10, 10, 200, 15, ""},
    {1, "fileOption", "option button", "Файл", 220, 10, 65, 15, "WS_GROUP"},
    {2, "folderOption", "option button", "Папка", 295, 10, 75, 15, ""},
    {3, "contentPathEdit", "edit", "", 10, 30, 335, 20, "ES_READONLY"},
    {4, "contentChooserButton", "push button", "...", 350, 30, 30, 20, ""},
    {5, "torrentPathLabel", "static text", "Торрент файл:", 10, 65, 335, 15, ""},
    {6, "torrentPathEdit", "edit", "", 10, 85, 335, 20, "ES_READONLY"},
    {7, "torrentChooserButton", "push button", "...", 350, 85, 30, 20, ""},
    {8, "propertiesGroup", "group box", "Свойства торрента", 15, 120, 355, 205, ""},
    {9, "trackersLabel", "static text", "Трекеры:", 25, 140, 335, 15, ""},
    {10, "trackersEdit", "edit", "", 25, 160, 335, 74, "ES_MULTILINE, ES_AUTOVSCROLL, WS_VSCROLL"},
    {11, "commentLabel", "static text", "Комментарий:", 25, 245, 330, 15, ""},
    {12, "commentEdit", "edit", "", 25, 265, 335, 20, ""},
    {13, "pieceSizeLabel", "static text", "Размер частей:", 165, 300, 110, 15, "SS_RIGHT"},
    {14, "privateCheck", "check box", "Частный торрент", 25, 300, 120, 15, ""},
    {15, "pieceSizeCombo", "combo box", "", 280, 295, 80, 22, ""},
    {16, "progressBar", "progress bar", "", 15, 350, 265, 15, "PBS_SMOOTH"},
    {17, "createButton", "push button", "Создать", 295, 340, 75, 25, ""},
    {18, "statusLabel", "static text", "", 15, 335, 265, 15, "SS_LEFTNOWORDWRAP"},
};

}  // namespace seedcraft::testing::creator_oracle
