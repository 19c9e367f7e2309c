/*
 * Turns a layout's description of a window into Qt widgets. BuildWindow walks the controls in
 * order, offers each to the window's own maker first and falls back on MakeControl, then gives the
 * widget its name, rectangle and slot in the answered vector. The current option group lives in
 * BuildWindow and is passed by reference, so that it spans calls of MakeControl.
 */
#include "gui/qt/control_builder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <cstddef>
#include <limits>

namespace seedcraft {
namespace {

QWidget* MakeLabel(const ControlLayout& control, const QString& caption, QWidget& window) {
  auto* label = new QLabel(caption, &window);
  // Keeps a caption that looks like markup from being rendered as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  const Qt::Alignment horizontal =
      control.alignment == TextAlignment::Right ? Qt::AlignRight : Qt::AlignLeft;
  label->setAlignment(horizontal | Qt::AlignTop);
  return label;
}

QWidget* MakeEdit(const ControlLayout& control, QWidget& window) {
  if (control.multiLine) {
    auto* edit = new QPlainTextEdit(&window);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab leaves the field instead of typing a tab character.
    edit->setTabChangesFocus(true);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return edit;
  }
  auto* edit = new QLineEdit(&window);
  edit->setReadOnly(control.readOnly);
  // The fields show texts of any length from a file; a cut one would be saved cut.
  edit->setMaxLength(std::numeric_limits<int>::max());
  return edit;
}

QWidget* MakeProgressBar(QWidget& window) {
  auto* bar = new QProgressBar(&window);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  return bar;
}

QWidget* MakeControl(const ControlLayout& control, QWidget& window, QButtonGroup*& options) {
  const QString caption = QString::fromUtf8(control.caption);
  switch (control.kind) {
    case ControlKind::Label:
      return MakeLabel(control, caption, window);
    case ControlKind::OptionButton: {
      auto* option = new QRadioButton(caption, &window);
      // Qt by itself makes radio buttons with the same parent one exclusive set; the explicit
      // groups keep separate runs independent. The first button of a run finds no group and opens
      // one, as does any with groupStart.
      if (control.groupStart || options == nullptr) {
        options = new QButtonGroup(&window);
        options->setExclusive(true);
      }
      options->addButton(option);
      return option;
    }
    case ControlKind::Edit:
      return MakeEdit(control, window);
    case ControlKind::PushButton: {
      auto* button = new QPushButton(caption, &window);
      // Enter presses the focused button, as Space does and as in any Windows dialog; outside a
      // dialog Qt's buttons would otherwise take only Space.
      button->setAutoDefault(true);
      return button;
    }
    case ControlKind::GroupBox:
      // It only frames the controls below it; they stay children of the window.
      return new QGroupBox(caption, &window);
    case ControlKind::CheckBox:
      return new QCheckBox(caption, &window);
    case ControlKind::ComboBox:
      return new QComboBox(&window);
    case ControlKind::ProgressBar:
      return MakeProgressBar(window);
    // These have no builder widget, so the window's maker has to supply them.
    case ControlKind::RichEdit:
    case ControlKind::ListView:
      break;
  }
  return nullptr;
}

}  // namespace

std::vector<QWidget*> BuildWindow(QWidget& window, const WindowLayout& layout,
                                  const OwnControlMaker& makeOwn) {
  window.setWindowTitle(QString::fromUtf8(layout.caption));
  window.setFixedSize(layout.clientWidth, layout.clientHeight);
  std::vector<QWidget*> controls(layout.controls.size(), nullptr);
  QButtonGroup* options = nullptr;
  for (const ControlLayout& control : layout.controls) {
    QWidget* widget = makeOwn ? makeOwn(control) : nullptr;
    if (widget == nullptr) {
      widget = MakeControl(control, window, options);
    }
    Q_ASSERT_X(widget != nullptr, "BuildWindow", control.role);
    // Any other control ends the run: for options A and B, a label, then option C, A and B share
    // one group and C opens a second.
    if (control.kind != ControlKind::OptionButton) {
      options = nullptr;
    }
    widget->setObjectName(QLatin1String(control.role));
    widget->setGeometry(control.rect.x, control.rect.y, control.rect.width, control.rect.height);
    // Identifiers must run from 0 to one less than the number of controls, each used once: with 3
    // controls, 0 to 2. Beyond that at() throws, also for a negative one, which the cast makes
    // huge; a repeated one would replace the earlier entry and leave another slot null.
    controls.at(static_cast<std::size_t>(control.id)) = widget;
  }
  return controls;
}

}  // namespace seedcraft
