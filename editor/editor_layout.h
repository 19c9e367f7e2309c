#pragma once

// The editor window as it is laid out, for every frontend: its caption and client size, and its
// controls in creation order (the Tab order) with their identifiers, kinds, captions and client
// rectangles. Role names are what tests and tools find the controls by.
namespace seedcraft::editor_layout {

inline constexpr char kCaption[] = "Редактирование Torrent файла";
inline constexpr int kClientWidth = 428;
inline constexpr int kClientHeight = 490;

enum class Kind { Label, Edit, Button, RichEdit, GroupBox, CheckBox, ListView };

struct Rect {
  int x;
  int y;
  int width;
  int height;
};

struct Control {
  int id;
  Kind kind;
  const char* role;
  const char* caption;  // empty for the controls that show the torrent
  Rect rect;
  bool readOnly = false;
  bool rightAligned = false;
};

// The identifiers the frontends fill and read by.
enum Id {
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
  kControlCount = 27,
};

inline constexpr Control kControls[kControlCount] = {
    {0, Kind::Label, "fileLabel", "Файл:", {5, 15, 40, 15}},
    {kPathEdit, Kind::Edit, "pathEdit", "", {50, 10, 330, 20}},
    {kBrowseButton, Kind::Button, "browseButton", "...", {385, 10, 30, 20}},
    {3, Kind::Label, "trackersLabel", "Трекеры:", {5, 40, 75, 15}},
    {kTrackersBox, Kind::RichEdit, "trackersBox", "", {5, 55, 410, 65}},
    {5, Kind::Label, "publisherLabel", "Публикатор:", {5, 135, 110, 15}},
    {kPublisherEdit, Kind::Edit, "publisherEdit", "", {120, 130, 295, 20}},
    {7, Kind::Label, "publisherUrlLabel", "Адрес публикатора", {5, 160, 110, 15}},
    {kPublisherUrlEdit, Kind::Edit, "publisherUrlEdit", "", {120, 155, 295, 20}},
    {9, Kind::Label, "commentLabel", "Комментарий", {5, 185, 110, 15}},
    {kCommentEdit, Kind::Edit, "commentEdit", "", {120, 180, 295, 20}},
    {11, Kind::Label, "createdByLabel", "Создано:", {5, 210, 110, 15}},
    {kCreatedByEdit, Kind::Edit, "createdByEdit", "", {120, 205, 90, 20}},
    {13, Kind::Label, "creationDateLabel", "Дата создания:", {225, 210, 90, 15}, false, true},
    {kCreationDateEdit, Kind::Edit, "creationDateEdit", "", {320, 205, 95, 20}, true},
    {15, Kind::Label, "totalSizeLabel", "Размер, байт:", {5, 235, 110, 15}},
    {kTotalSizeEdit, Kind::Edit, "totalSizeEdit", "", {120, 230, 90, 20}, true},
    {17, Kind::Label, "pieceSizeLabel", "Размер части:", {225, 235, 90, 15}, false, true},
    {kPieceSizeEdit, Kind::Edit, "pieceSizeEdit", "", {320, 230, 95, 20}, true},
    {19, Kind::GroupBox, "infoHashGroup",
     "При редактировании изменится идентификатор торрента 'INFO Hash'!", {5, 255, 410, 194}},
    {20, Kind::Label, "infoHashLabel", "INFO Hash:", {10, 280, 65, 15}},
    {kInfoHashEdit, Kind::Edit, "infoHashEdit", "", {80, 275, 330, 20}, true},
    {kPrivateCheck, Kind::CheckBox, "privateCheck", "Частный торрент", {300, 304, 110, 15}},
    {23, Kind::Label, "rootFolderLabel", "Корневая папка:", {10, 306, 94, 15}},
    {kRootFolderEdit, Kind::Edit, "rootFolderEdit", "", {108, 300, 180, 20}},
    {kFileList, Kind::ListView, "fileList", "", {10, 330, 400, 110}},
    {kSaveButton, Kind::Button, "saveButton", "Сохранить", {330, 457, 80, 24}},
};

struct Column {
  const char* caption;
  int width;
};

// The file list's columns: the path and the size.
inline constexpr Column kFileColumns[] = {{"Файл", 290}, {"Размер", 80}};

}  // namespace seedcraft::editor_layout
