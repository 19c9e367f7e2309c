#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

namespace seedcraft {

// The trackers box: plain text without wrapping, one URL a line. Tab is typed into the text;
// Shift+Tab still moves the focus back.
class TrackerBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TrackerBox(QWidget* parent = nullptr);

  // Every line as the user sees it, without its line break; none when the box is empty.
  std::vector<std::string> Lines() const;

 protected:
  bool focusNextPrevChild(bool next) override;
};

}  // namespace seedcraft
