#pragma once

#include <windows.h>

namespace seedcraft {

// Whether the windows are drawn with visual styles.
bool VisualStylesActive();

// Gives a control that draws no theme of its own (the rich edit) the themed border of an edit
// control in its non-client area, in place of the sunken edge it has without visual styles. The
// border follows the control's focus and enabled state and goes with the control.
void AddThemedEditBorder(HWND control);

}  // namespace seedcraft
