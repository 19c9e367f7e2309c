// Where the trackers box stops giving a list to a text document: for lists of tracker addresses
// and for single long lines of growing size, the time to set the text and paint the box, the time
// to type one character at the end and paint, and the peak memory of the step, for Qt's
// QPlainTextEdit beside the line store in one run:
//   tracker_box_benchmark [REPEATS]
// Prints the median of REPEATS rounds (3 unless told) and the larger of the peaks.
#include <malloc.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/process_memory.h"
#include "bench/timing.h"
#include "editor/qt/line_store_box.h"
#include "editor/qt/tracker_box.h"
#include "gui/qt/application_setup.h"

namespace {

using seedcraft::LineStoreBox;
using seedcraft::TrackerBox;
using seedcraft::bench::MemoryMiB;
using seedcraft::bench::PeakMemoryMiB;

// Hands freed memory back and starts a new peak, so that each step's peak is its own.
void StartPeak() {
  malloc_trim(0);
  seedcraft::bench::ResetPeakMemory();
}

double Milliseconds(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

struct Figures {
  double show;    // set the text and paint, ms
  double type;    // type a character at the end and paint, ms
  double memory;  // peak growth over the two, MiB
};

// One box of the trackers box's size, as the editor window holds it.
template <typename Box>
Figures Measure(const QString& text, int repeats,
                const std::function<void(Box&, const QString&)>& setText) {
  std::vector<double> shows;
  std::vector<double> types;
  double memory = 0;
  for (int round = 0; round < repeats; ++round) {
    StartPeak();
    const double before = MemoryMiB();
    {
      auto box = std::make_unique<Box>();
      box->resize(410, 65);
      box->show();
      shows.push_back(Milliseconds([&] {
        setText(*box, text);
        box->grab();
      }));
      QWidget* target = box.get();
      if (auto* tracker = dynamic_cast<TrackerBox*>(target)) {
        target = tracker->Shown();
      }
      QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
      QApplication::sendEvent(target, &end);
      types.push_back(Milliseconds([&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(target, &key);
        box->grab();
      }));
      memory = std::max(memory, PeakMemoryMiB() - before);
    }
  }
  return {seedcraft::bench::Median(shows), seedcraft::bench::Median(types), memory};
}

void Row(const char* what, const QString& text, int repeats) {
  const Figures document =
      Measure<QPlainTextEdit>(text, repeats, [](QPlainTextEdit& box, const QString& t) {
        box.setLineWrapMode(QPlainTextEdit::NoWrap);
        box.setPlainText(t);
      });
  const Figures store = Measure<LineStoreBox>(
      text, repeats, [](LineStoreBox& box, const QString& t) { box.SetText(t); });
  TrackerBox probe;
  probe.SetText(text);
  std::printf("%-26s %9.1f %7.1f %7.0f   %9.1f %7.1f %7.0f   %s\n", what, document.show,
              document.type, document.memory, store.show, store.type, store.memory,
              probe.InLineStore() ? "line store" : "text box");
}

// As the trackers of a large public list: a different address on every line.
QString Addresses(int lines) {
  QString text;
  text.reserve(static_cast<qsizetype>(lines) * 45);
  for (int i = 0; i < lines; ++i) {
    if (i > 0) {
      text += u'\n';
    }
    text += QStringLiteral("udp://tracker%1.example.org:6969/announce").arg(i);
  }
  return text;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  seedcraft::SetUpApplication(application);
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

  std::printf("%-26s %25s   %25s   trackers box\n", "", "QPlainTextEdit", "line store");
  std::printf("%-26s %9s %7s %7s   %9s %7s %7s\n", "text", "show ms", "key ms", "MiB", "show ms",
              "key ms", "MiB");
  for (const int lines : {10000, 30000, 100000, 100001, 300000, 1000000}) {
    const QString text = Addresses(lines);
    const std::string what =
        std::to_string(lines) + " lines, " + std::to_string(text.size() / 1000) + " k chars";
    Row(what.c_str(), text, repeats);
  }
  const QString shortLine = QStringLiteral("udp://a\n");
  Row("100000 lines of 7 chars", shortLine.repeated(99999) + QStringLiteral("udp://a"), repeats);
  // The most a 20 MB file holds in as many lines as a text box takes.
  const QString wideLine = QStringLiteral("http://") + QString(192, u'a') + u'\n';
  Row("100000 lines of 199 chars", wideLine.repeated(100000).chopped(1), repeats);
  const QString longestLine = QStringLiteral("http://") + QString(9993, u'a') + u'\n';
  Row("2000 lines of 10000 chars", longestLine.repeated(2000).chopped(1), repeats);
  for (const int length : {1000, 10000, 10001, 30000, 100000, 1000000}) {
    const std::string what = "one line of " + std::to_string(length) + " chars";
    Row(what.c_str(), QStringLiteral("http://") + QString(length - 7, u'a'), repeats);
  }
  return 0;
}
