#include "editor/qt/text_lines.h"

#include <algorithm>
#include <utility>

namespace seedcraft {

TextLines::TextLines() : starts_{0} {}

QString TextLines::WithLineFeeds(QString text) {
  const auto otherBreak = [](QChar c) {
    return c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
  };
  // A text of millions of lines usually has none, and is then not copied.
  if (std::none_of(text.cbegin(), text.cend(), otherBreak)) {
    return text;
  }
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  for (QChar& c : text) {
    if (otherBreak(c)) {
      c = u'\n';
    }
  }
  return text;
}

void TextLines::SetText(QString text) {
  text_ = WithLineFeeds(std::move(text));
  // A new vector, not the old one refilled: a short text hands back what a long one took.
  starts_ = std::vector<qsizetype>{0};
  const qsizetype lines = text_.count(u'\n');
  starts_.reserve(static_cast<std::size_t>(lines) + 1);
  for (qsizetype i = 0; i < text_.size(); ++i) {
    if (text_[i] == u'\n') {
      starts_.push_back(i + 1);
    }
  }
}

qsizetype TextLines::LineOf(qsizetype position) const {
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
  return static_cast<qsizetype>(after - starts_.begin()) - 1;
}

qsizetype TextLines::LineEnd(qsizetype line) const {
  return line + 1 < LineCount() ? LineStart(line + 1) - 1 : text_.size();
}

QStringView TextLines::Line(qsizetype line) const {
  const qsizetype start = LineStart(line);
  return QStringView(text_).mid(start, LineEnd(line) - start);
}

void TextLines::Replace(qsizetype from, qsizetype to, QString inserted) {
  inserted = WithLineFeeds(std::move(inserted));
  const qsizetype delta = inserted.size() - (to - from);
  // Lines that began inside the replaced part go; the ones after it move by the change in size.
  const auto first = std::upper_bound(starts_.begin(), starts_.end(), from);
  const auto last = std::upper_bound(first, starts_.end(), to);
  const auto kept = starts_.erase(first, last);
  for (auto start = kept; start != starts_.end(); ++start) {
    *start += delta;
  }
  std::vector<qsizetype> added;
  for (qsizetype i = 0; i < inserted.size(); ++i) {
    if (inserted[i] == u'\n') {
      added.push_back(from + i + 1);
    }
  }
  starts_.insert(kept, added.begin(), added.end());
  text_.replace(from, to - from, inserted);
}

}  // namespace seedcraft
