/*
 * Compares the editor window's layout tables with a separate set of expected values, the window
 * and its controls through a helper and the file columns one by one.
 */
#include "editor/editor_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/editor/editor_layout_oracle.h"

namespace seedcraft::testing {
namespace {

TEST(EditorLayout, IsTheWindowAsDesigned) {
  ExpectLayoutAsDesigned(editor_layout::kWindow, editor_oracle::kCaption,
                         editor_oracle::kClientWidth, editor_oracle::kClientHeight,
                         editor_oracle::kControls);
  // Fatal, because the loop indexes both arrays by the oracle's length and would run past a
  // shorter layout table.
  ASSERT_EQ(std::size(editor_layout::kFileColumns), std::size(editor_oracle::kFileColumns));
  for (std::size_t i = 0; i < std::size(editor_oracle::kFileColumns); ++i) {
    EXPECT_STREQ(editor_layout::kFileColumns[i].caption, editor_oracle::kFileColumns[i].caption);
    EXPECT_EQ(editor_layout::kFileColumns[i].width, editor_oracle::kFileColumns[i].width);
  }
}

}  // namespace
}  // namespace seedcraft::testing
