/*
 * Compares the creator window's layout with the constants of its oracle, control by control.
 */
#include "creator/creator_layout.h"

#include <gtest/gtest.h>

#include "tests/creator/creator_layout_oracle.h"

namespace seedcraft::testing {
namespace {

TEST(CreatorLayout, IsTheWindowAsDesigned) {
  ExpectLayoutAsDesigned(creator_layout::kWindow, creator_oracle::kCaption,
                         creator_oracle::kClientWidth, creator_oracle::kClientHeight,
                         creator_oracle::kControls);
  // The oracle's rows carry no drop height, so the call above cannot cover it.
  EXPECT_EQ(creator_layout::kControls[creator_layout::kPieceSizeCombo].dropHeight,
            creator_oracle::kComboDropHeight);
}

}  // namespace
}  // namespace seedcraft::testing
