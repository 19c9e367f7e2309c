#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace seedcraft {

class LineStoreBox;

// The trackers box: an editable plain text without wrapping, one URL a line. A list that a text
// document shows quickly goes into a QPlainTextEdit, with all that Qt's text box gives its users
// (input methods, screen readers, undo by words, caret moves by whole characters and words); a
// list too large for it goes into a LineStoreBox, which shows millions of lines at once. Which of
// the two shows a text is decided when the text is set: a text box typed past the limits stays a
// text box. A Tab without Shift, Ctrl or Alt is typed into the text; Shift+Tab and Ctrl+Tab move
// the focus on as elsewhere.
class TrackerBox : public QWidget {
  Q_OBJECT
  // The whole text under the name a text edit gives it, for tools that read a window's fields
  // without knowing this class.
  Q_PROPERTY(QString plainText READ Text)

 public:
  // The largest text that goes into a text document. A QPlainTextEdit spends about 2 µs on each
  // line it is given, whatever the line's length (100,000 lines of addresses: 0.2 s and 29 MiB;
  // 100,000 lines of 199 characters, the most a torrent holds in that many: 0.3 s and 63 MiB;
  // a million lines: 3 s), and 0.3 µs or more on each character of the line a key is typed into
  // (10,000 characters: 3 ms; a million: 0.5 s). bench/tracker_box_benchmark measures both.
  static constexpr qsizetype kDocumentLines = 100000;
  static constexpr qsizetype kDocumentLineLength = 10000;

  explicit TrackerBox(QWidget* parent = nullptr);

  void SetText(const QString& text);
  QString Text() const;
  // Every line as the user sees it, without its line break; none when the box is empty.
  std::vector<std::string> Lines() const;

  // Whether the text is shown by the line store rather than by the text box.
  bool InLineStore() const;
  // The box that shows the text now.
  QAbstractScrollArea* Shown() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Show(QAbstractScrollArea* box);

  QPlainTextEdit* textBox_;
  LineStoreBox* lineStore_;
};

}  // namespace seedcraft
