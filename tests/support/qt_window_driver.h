#pragma once

#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "tests/support/window_driver.h"

namespace seedcraft::testing {

// Drags local paths from a file manager over `target`, with the first also offered as text as
// file managers offer it, and drops them there when the drag was taken; true when the drop was.
bool DragAndDrop(QWidget* target, const std::vector<std::string>& paths);

// Drives a real Qt window on the offscreen platform through its widgets, found by their object
// names, which are the layout's roles. The window is shown and made active, so that the focus and
// the keys behave as on a desktop.
class QtWindowDriver : public WindowDriver {
 public:
  QtWindowDriver(QWidget& window, const WindowLayout& layout);

  std::string Text(const char* role) const override;
  void SetText(const char* role, const std::string& text) override;
  bool IsChecked(const char* role) const override;
  bool IsEnabled(const char* role) const override;
  int SelectedItem(const char* role) const override;
  void SelectItem(const char* role, int index) override;
  int Position(const char* role) const override;
  Rows RowsOf(const char* role) const override;
  void Click(const char* role) override;
  void Drop(const std::vector<std::string>& paths, const char* role = nullptr) override;
  bool Close() override;
  void Focus(const char* role) override;
  std::string FocusedRole() const override;
  void Press(Key key) override;
  void Type(const std::string& text) override;
  bool RunUntil(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::minutes(2)) override;

 protected:
  QWidget* Widget(const char* role) const;
  // For a control of the window's own kind, which the common widgets here do not cover.
  virtual QString OwnText(const QWidget* control) const;
  virtual void SetOwnText(QWidget* control, const QString& text);

 private:
  QWidget& window_;
  const WindowLayout& layout_;
};

}  // namespace seedcraft::testing
