/*
 * Holds a window's design as plain rows of data and checks a WindowLayout against them. Each row
 * keeps its kind and extra styles as text, and the check derives from that text the flags,
 * alignment and control kind that the layout should carry. Rows and controls are matched by
 * position, so both must list the controls in the same order.
 */
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string_view>

#include "gui/window_layout.h"

namespace seedcraft::testing {

// One control as the window's design lists it: identifier, the role tests find it by, kind and
// caption as written there, the rectangle in client pixels at 96 DPI and the extra styles.
struct OracleControl {
  int id;
  const char* role;
  std::string_view kind;
  const char* caption;
  int x;
  int y;
  int width;
  int height;
  std::string_view extraStyle;

  // A plain substring search, so "ES_READONLY" is found in "ES_MULTILINE | ES_READONLY". A name
  // that begins a longer one matches too: "SS_LEFT" would be found in "SS_LEFTNOWORDWRAP".
  bool Has(std::string_view style) const { return extraStyle.find(style) != extraStyle.npos; }
  bool Is(std::string_view wanted) const { return kind == wanted; }
  ControlRect rect() const { return {x, y, width, height}; }
};

// The Qt class each kind of the design is shown with.
inline const char* QtClassOf(const OracleControl& control) {
  if (control.Is("static text")) return "QLabel";
  if (control.Is("option button")) return "QRadioButton";
  // The one kind shown with two classes: the extra style decides between the multi-line and the
  // single-line widget.
  if (control.Is("edit")) return control.Has("ES_MULTILINE") ? "QPlainTextEdit" : "QLineEdit";
  if (control.Is("rich edit")) return "seedcraft::TrackerBox";
  if (control.Is("push button")) return "QPushButton";
  if (control.Is("group box")) return "QGroupBox";
  if (control.Is("check box")) return "QCheckBox";
  if (control.Is("combo box")) return "QComboBox";
  if (control.Is("progress bar")) return "QProgressBar";
  if (control.Is("list view")) return "seedcraft::FileListView";
  // An unlisted kind gives an empty name, which equals no Qt class name, rather than a failure
  // here.
  return "";
}

// A window's description against its design: caption, client size, and each control with its
// identifier, kind, caption, rectangle and the flags its kind and extra styles give it.
inline void ExpectLayoutAsDesigned(const WindowLayout& layout, std::string_view caption,
                                   int clientWidth, int clientHeight,
                                   std::span<const OracleControl> oracle) {
  EXPECT_EQ(layout.caption, caption);
  EXPECT_EQ(layout.clientWidth, clientWidth);
  EXPECT_EQ(layout.clientHeight, clientHeight);
  // Must stop here on a mismatch, since the loop indexes the layout's controls by the design's
  // positions.
  ASSERT_EQ(layout.controls.size(), oracle.size());
  for (std::size_t i = 0; i < oracle.size(); ++i) {
    const OracleControl& expected = oracle[i];
    const ControlLayout& control = layout.controls[i];
    SCOPED_TRACE(expected.role);
    EXPECT_EQ(control.id, expected.id);
    // Role and caption are C strings, so their characters are compared; EXPECT_EQ would compare
    // the pointers.
    EXPECT_STREQ(control.role, expected.role);
    EXPECT_STREQ(control.caption, expected.caption);
    EXPECT_EQ(control.rect, expected.rect());
    const struct {
      std::string_view name;
      ControlKind kind;
    } kinds[] = {{"static text", ControlKind::Label},
                 {"option button", ControlKind::OptionButton},
                 {"edit", ControlKind::Edit},
                 {"rich edit", ControlKind::RichEdit},
                 {"push button", ControlKind::PushButton},
                 {"group box", ControlKind::GroupBox},
                 {"check box", ControlKind::CheckBox},
                 {"combo box", ControlKind::ComboBox},
                 {"progress bar", ControlKind::ProgressBar},
                 {"list view", ControlKind::ListView}};
    bool known = false;
    for (const auto& kind : kinds) {
      if (kind.name == expected.kind) {
        EXPECT_EQ(control.kind, kind.kind);
        known = true;
      }
    }
    // Without this a misspelt kind would match no entry of the table and its control kind would go
    // unchecked.
    EXPECT_TRUE(known) << expected.kind;
    const bool tabStop =
        !expected.Is("static text") && !expected.Is("group box") && !expected.Is("progress bar");
    EXPECT_EQ(control.tabStop, tabStop);
    // An option button starts a group only where the design says WS_GROUP: of three buttons with
    // it on the first, the flags are true, false, false. The other kinds start one by themselves,
    // except rich edits, list views and progress bars.
    const bool groupStart = expected.Is("option button")
                                ? expected.Has("WS_GROUP")
                                : !expected.Is("rich edit") && !expected.Is("list view") &&
                                      !expected.Is("progress bar");
    EXPECT_EQ(control.groupStart, groupStart);
    EXPECT_EQ(control.readOnly, expected.Has("ES_READONLY"));
    // A rich edit counts as multi-line even when its row does not name the style.
    EXPECT_EQ(control.multiLine, expected.Has("ES_MULTILINE") || expected.Is("rich edit"));
    TextAlignment alignment = TextAlignment::Left;
    if (expected.Has("SS_RIGHT")) alignment = TextAlignment::Right;
    if (expected.Has("SS_LEFTNOWORDWRAP")) alignment = TextAlignment::LeftNoWordWrap;
    EXPECT_EQ(control.alignment, alignment);
  }
}

}  // namespace seedcraft::testing
