#pragma once

#include <array>

#include "gui/win32/control_spec.h"

namespace seedcraft::editor_controls {

// The identifiers of the editor window's controls, which are also their creation order.
enum Id : int {
  kPathLabel = 0,
  kPath = 1,
  kChooser = 2,
  kTrackersLabel = 3,
  kTrackers = 4,
  kPublisherLabel = 5,
  kPublisher = 6,
  kPublisherUrlLabel = 7,
  kPublisherUrl = 8,
  kCommentLabel = 9,
  kComment = 10,
  kCreatedByLabel = 11,
  kCreatedBy = 12,
  kCreationDateLabel = 13,
  kCreationDate = 14,
  kTotalSizeLabel = 15,
  kTotalSize = 16,
  kPieceSizeLabel = 17,
  kPieceSize = 18,
  kInfoHashGroup = 19,
  kInfoHashLabel = 20,
  kInfoHash = 21,
  kPrivate = 22,
  kRootFolderLabel = 23,
  kRootFolder = 24,
  kFiles = 25,
  kSave = 26,
};

inline constexpr int kClientWidth = 428;
inline constexpr int kClientHeight = 490;
inline constexpr int kFileColumnWidth = 290;
inline constexpr int kSizeColumnWidth = 80;

// The trackers box is a rich edit of whichever library could be loaded; its sunken edge is its
// own only while visual styles are off (with them on, the themed border takes its place).
std::array<ControlSpec, 27> Controls(const wchar_t* richEditClass, bool visualStyles);

}  // namespace seedcraft::editor_controls
