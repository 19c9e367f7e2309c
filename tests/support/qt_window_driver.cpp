/*
 * Operates a Qt window for tests by the role names of its layout. Nearly every call goes through
 * Widget(), which finds the control or ends the program, and then casts it to the class the action
 * needs; a wrong class is recorded as a test failure and a harmless value is returned. Keys and
 * typed text go instead to the widget that has the focus, so Focus() or a Tab press has to come
 * first. RunUntil() keeps the event loop going while a test waits for work to finish.
 */
#include "tests/support/qt_window_driver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QUrl>
#include <thread>

namespace seedcraft::testing {
namespace {

// Returns null after recording the failure, so callers test the result before using it. `control`
// itself must not be null, as the failure text reads its name and class.
template <typename Widget>
Widget* As(QWidget* control) {
  auto* widget = qobject_cast<Widget*>(control);
  EXPECT_NE(widget, nullptr) << control->objectName().toStdString() << " is a "
                             << control->metaObject()->className();
  return widget;
}

}  // namespace

// As a file manager's drag: it enters, moves over the target and is dropped there only when the
// target took it.
bool DragAndDrop(QWidget* target, const std::vector<std::string>& paths) {
  // The events hold only a pointer to this data. It can live on the stack because sendEvent()
  // delivers each event before it returns.
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& path : paths) {
    urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
  }
  data.setUrls(urls);
  // The guard keeps front() from being called on an empty list when no paths are given.
  data.setText(urls.isEmpty() ? QString() : urls.front().toLocalFile());
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) {
    return false;
  }
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  if (!move.isAccepted()) {
    return false;
  }
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

// Both arguments are kept by reference and must outlive the driver.
QtWindowDriver::QtWindowDriver(QWidget& window, const WindowLayout& layout)
    : window_(window), layout_(layout) {
  window_.show();
  QApplication::setActiveWindow(&window_);
  // Runs the event loop until the window is active or the wait times out; before that, focus
  // changes and keys may not reach its widgets.
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
}

QWidget* QtWindowDriver::Widget(const char* role) const {
  ControlByRole(layout_, role);
  // Direct children only, so a widget nested inside a compound control is not found even if it
  // bears the role's name.
  auto* widget = window_.findChild<QWidget*>(QString::fromLatin1(role), Qt::FindDirectChildrenOnly);
  if (widget == nullptr) {
    ADD_FAILURE() << "the window has no widget " << role;
    // Callers such as IsEnabled() use the result without a null check, so the whole test program
    // ends here instead of returning null.
    std::abort();
  }
  return widget;
}

// Reached when Text() knows no class for the control. A driver for a window with its own kind of
// control overrides this and SetOwnText().
QString QtWindowDriver::OwnText(const QWidget* control) const {
  ADD_FAILURE() << control->objectName().toStdString() << " holds no text";
  return {};
}

void QtWindowDriver::SetOwnText(QWidget* control, const QString&) {
  ADD_FAILURE() << control->objectName().toStdString() << " takes no text";
}

std::string QtWindowDriver::Text(const char* role) const {
  const QWidget* control = Widget(role);
  if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
    return edit->text().toStdString();
  }
  if (const auto* box = qobject_cast<const QPlainTextEdit*>(control)) {
    return box->toPlainText().toStdString();
  }
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    return label->text().toStdString();
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
    return combo->currentText().toStdString();
  }
  return OwnText(control).toStdString();
}

// Covers fewer classes than Text(): labels and combo boxes can be read there, but here they end in
// SetOwnText(), which fails unless overridden.
void QtWindowDriver::SetText(const char* role, const std::string& text) {
  QWidget* control = Widget(role);
  const QString shown = QString::fromStdString(text);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    // Emits textChanged but not textEdited, unlike keys sent by Type().
    edit->setText(shown);
  } else if (auto* box = qobject_cast<QPlainTextEdit*>(control)) {
    box->setPlainText(shown);
  } else {
    SetOwnText(control, shown);
  }
}

bool QtWindowDriver::IsChecked(const char* role) const {
  const auto* button = As<QAbstractButton>(Widget(role));
  return button != nullptr && button->isChecked();
}

bool QtWindowDriver::IsEnabled(const char* role) const { return Widget(role)->isEnabled(); }

int QtWindowDriver::SelectedItem(const char* role) const {
  const auto* combo = As<QComboBox>(Widget(role));
  // -1 means either that no item is selected or, with a recorded failure, that the control is no
  // combo box.
  return combo != nullptr ? combo->currentIndex() : -1;
}

void QtWindowDriver::SelectItem(const char* role, int index) {
  if (auto* combo = As<QComboBox>(Widget(role))) {
    // Emits currentIndexChanged if the index differs, but not `activated`, which Qt keeps for a
    // user's choice.
    combo->setCurrentIndex(index);
  }
}

int QtWindowDriver::Position(const char* role) const {
  const auto* bar = As<QProgressBar>(Widget(role));
  return bar != nullptr ? bar->value() : -1;
}

WindowDriver::Rows QtWindowDriver::RowsOf(const char* role) const {
  Rows rows;
  const auto* list = As<QAbstractItemView>(Widget(role));
  if (list == nullptr) {
    return rows;
  }
  const QAbstractItemModel* model = list->model();
  // Reads the display text of the first two columns of the top-level rows; a missing second column
  // gives an empty text.
  for (int row = 0; row < model->rowCount(); ++row) {
    rows.emplace_back(model->index(row, 0).data().toString().toStdString(),
                      model->index(row, 1).data().toString().toStdString());
  }
  return rows;
}

void QtWindowDriver::Click(const char* role) {
  if (auto* button = As<QAbstractButton>(Widget(role))) {
    // click() does nothing on a disabled button, so such a click passes here without a failure.
    button->click();
  }
}

void QtWindowDriver::Drop(const std::vector<std::string>& paths, const char* role) {
  QWidget* target = role != nullptr ? Widget(role) : &window_;
  // A scroll area gets its drag events on the viewport, the widget inside it that covers the
  // contents.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) {
    target = area->viewport();
  }
  // The result is dropped: a refused drag is no failure here, and a test sees it only by its
  // effects.
  DragAndDrop(target, paths);
}

bool QtWindowDriver::Close() { return window_.close(); }

// With the mouse as the reason a line edit does not select its whole text, as it would when
// reached by Tab.
void QtWindowDriver::Focus(const char* role) { Widget(role)->setFocus(Qt::MouseFocusReason); }

std::string QtWindowDriver::FocusedRole() const {
  // A compound control (the editor's trackers box) gives the focus to a widget inside it.
  for (const QWidget* focus = QApplication::focusWidget(); focus != nullptr;
       focus = focus->parentWidget()) {
    // Climbs until the parent is the window: if the focus is on an editor inside a box that is the
    // window's child, the box's name is returned. Focus in another window, or on this window
    // itself, ends in the empty string.
    if (focus->parentWidget() == &window_) {
      return focus->objectName().toStdString();
    }
  }
  return {};
}

void QtWindowDriver::Press(Key key) {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr) {
    focus = &window_;
  }
  switch (key) {
    case Key::Tab:
      QTest::keyClick(focus, Qt::Key_Tab);
      break;
    case Key::ShiftTab:
      // Qt reports Shift+Tab as the key Backtab with Shift held, so the same is sent here.
      QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
      break;
    case Key::CtrlTab:
      QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
      break;
    case Key::CtrlShiftTab:
      QTest::keyClick(focus, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
      break;
    case Key::Left:
      QTest::keyClick(focus, Qt::Key_Left);
      break;
    case Key::Right:
      QTest::keyClick(focus, Qt::Key_Right);
      break;
    case Key::Enter:
      QTest::keyClick(focus, Qt::Key_Return);
      break;
  }
}

void QtWindowDriver::Type(const std::string& text) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr) << "nothing has the focus to type into";
  // The widget is picked once: all the characters go to it, even if one of them moves the focus.
  QTest::keyClicks(focus, QString::fromStdString(text));
}

// Tests the condition before the deadline, so one that already holds returns true even with a zero
// timeout. A timeout only returns false; the caller has to turn that into a failure.
bool QtWindowDriver::RunUntil(const std::function<bool()>& condition,
                              std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Keeps the loop from spinning at full speed when no events are pending, and leaves time to
    // other threads.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace seedcraft::testing
