#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

namespace seedcraft {

// The trackers box: plain text without wrapping, one URL a line. A Tab without Shift, Ctrl or
// Alt is typed into the text; Shift+Tab and Ctrl+Tab move the focus on as elsewhere.
class TrackerBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TrackerBox(QWidget* parent = nullptr);

  void SetText(const QString& text) { setPlainText(text); }
  QString Text() const { return toPlainText(); }

  // Every line as the user sees it, without its line break; none when the box is empty.
  std::vector<std::string> Lines() const;

 protected:
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace seedcraft
