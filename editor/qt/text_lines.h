#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace seedcraft {

// A plain text as one UTF-16 buffer and the start of each of its lines, so that millions of
// short lines cost a few bytes each and any line is found at once. Lines are separated by line
// feeds; there is always at least one line.
class TextLines {
 public:
  TextLines();

  // Takes `text`, every CR LF, lone CR and Unicode line or paragraph separator becoming a line
  // feed, as pasted or loaded text would end its lines.
  void SetText(QString text);
  const QString& text() const { return text_; }
  qsizetype size() const { return text_.size(); }

  qsizetype LineCount() const { return static_cast<qsizetype>(starts_.size()); }
  // The line holding `position` (0 to size()).
  qsizetype LineOf(qsizetype position) const;
  qsizetype LineStart(qsizetype line) const { return starts_[static_cast<std::size_t>(line)]; }
  // Where the line ends, before its line feed.
  qsizetype LineEnd(qsizetype line) const;
  QStringView Line(qsizetype line) const;

  // Replaces the text from `from` to `to` with `inserted` (line breaks as SetText takes them).
  void Replace(qsizetype from, qsizetype to, QString inserted);

  static QString WithLineFeeds(QString text);

 private:
  QString text_;
  std::vector<qsizetype> starts_;  // ascending, starts_[0] == 0
};

}  // namespace seedcraft
