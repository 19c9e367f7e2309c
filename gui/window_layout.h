#pragma once

#include <span>

// The form in which each window describes itself once for every frontend: its caption, client
// size and controls in creation order (the Tab order), each with its identifier, role, kind,
// caption, client rectangle at 96 DPI and flags. The frontends build their controls from it.
namespace seedcraft {

enum class ControlKind {
  Label,
  OptionButton,
  Edit,
  RichEdit,
  PushButton,
  GroupBox,
  CheckBox,
  ComboBox,
  ProgressBar,
  ListView,
};

enum class TextAlignment { Left, Right, LeftNoWordWrap };

struct ControlRect {
  int x;
  int y;
  int width;
  int height;
  bool operator==(const ControlRect&) const = default;
};

struct ControlLayout {
  int id;
  ControlKind kind;
  // What tests and tools find the control by.
  const char* role;
  const char* caption;
  // For a combo box the closed control's height.
  ControlRect rect;
  bool tabStop = false;
  // The first control of a group: option buttons after it, up to the next one, belong to it.
  bool groupStart = false;
  bool readOnly = false;
  bool multiLine = false;
  TextAlignment alignment = TextAlignment::Left;
  // How far a combo box's list drops down, from the control's top.
  int dropHeight = 0;
};

struct ColumnLayout {
  const char* caption;
  int width;
};

struct WindowLayout {
  const char* caption;
  int clientWidth;
  int clientHeight;
  std::span<const ControlLayout> controls;
};

// The controls of each kind as both windows have them: every control but an option button that
// follows another starts a group; edits, buttons, boxes and lists are Tab stops.
namespace layout {

constexpr ControlLayout Label(int id, const char* role, const char* caption, ControlRect rect,
                              TextAlignment alignment = TextAlignment::Left) {
  return {id, ControlKind::Label, role, caption, rect, false, true, false, false, alignment};
}

constexpr ControlLayout Edit(int id, const char* role, ControlRect rect, bool readOnly = false) {
  return {id, ControlKind::Edit, role, "", rect, true, true, readOnly};
}

constexpr ControlLayout MultiLineEdit(int id, const char* role, ControlRect rect) {
  return {id, ControlKind::Edit, role, "", rect, true, true, false, true};
}

constexpr ControlLayout RichEdit(int id, const char* role, ControlRect rect) {
  return {id, ControlKind::RichEdit, role, "", rect, true, false, false, true};
}

constexpr ControlLayout PushButton(int id, const char* role, const char* caption,
                                   ControlRect rect) {
  return {id, ControlKind::PushButton, role, caption, rect, true, true};
}

constexpr ControlLayout GroupBox(int id, const char* role, const char* caption, ControlRect rect) {
  return {id, ControlKind::GroupBox, role, caption, rect, false, true};
}

constexpr ControlLayout CheckBox(int id, const char* role, const char* caption, ControlRect rect) {
  return {id, ControlKind::CheckBox, role, caption, rect, true, true};
}

// `first` for the button that opens a group of option buttons.
constexpr ControlLayout OptionButton(int id, const char* role, const char* caption,
                                     ControlRect rect, bool first) {
  return {id, ControlKind::OptionButton, role, caption, rect, true, first};
}

constexpr ControlLayout ComboBox(int id, const char* role, ControlRect closed, int dropHeight) {
  return {id,    ControlKind::ComboBox, role,      "", closed, true, true, false,
          false, TextAlignment::Left,   dropHeight};
}

constexpr ControlLayout ProgressBar(int id, const char* role, ControlRect rect) {
  return {id, ControlKind::ProgressBar, role, "", rect};
}

constexpr ControlLayout ListView(int id, const char* role, ControlRect rect) {
  return {id, ControlKind::ListView, role, "", rect, true, false};
}

}  // namespace layout
}  // namespace seedcraft
