#pragma once

#include <array>

#include "gui/win32/control_spec.h"

namespace seedcraft::creator_controls {

// The identifiers of the creator window's controls, which are also their creation order.
enum Id : int {
  kContentLabel = 0,
  kFileOption = 1,
  kFolderOption = 2,
  kContentPath = 3,
  kContentChooser = 4,
  kTorrentLabel = 5,
  kTorrentPath = 6,
  kTorrentChooser = 7,
  kPropertiesGroup = 8,
  kTrackersLabel = 9,
  kTrackers = 10,
  kCommentLabel = 11,
  kComment = 12,
  kPieceSizeLabel = 13,
  kPrivate = 14,
  kPieceSize = 15,
  kProgress = 16,
  kCreate = 17,
  kStatus = 18,
};

inline constexpr int kClientWidth = 384;
inline constexpr int kClientHeight = 374;
// The combo box is created as tall as its dropped-down list; closed it is this tall.
inline constexpr int kPieceSizeDropHeight = 350;
inline constexpr int kPieceSizeClosedHeight = 22;

const std::array<ControlSpec, 19>& Controls();

}  // namespace seedcraft::creator_controls
