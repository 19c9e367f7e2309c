#pragma once

#include <functional>
#include <vector>

#include "gui/window_layout.h"

class QWidget;

namespace seedcraft {

// Gives the widget of a control that its window makes itself (a kind the builder leaves to the
// window, such as a rich edit or a list view), or nullptr for the builder's own widget.
using OwnControlMaker = std::function<QWidget*(const ControlLayout& control)>;

// Gives `window` the layout's caption and fixed client size and makes its controls as children,
// in creation order, each named after its role and placed at its rectangle. Consecutive option
// buttons form one exclusive group. Answers the controls indexed by identifier.
std::vector<QWidget*> BuildWindow(QWidget& window, const WindowLayout& layout,
                                  const OwnControlMaker& makeOwn = {});

}  // namespace seedcraft
