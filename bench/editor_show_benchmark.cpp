// Opening a torrent of 100,000 files in the real editor window (offscreen), beside the bare
// LoadTorrent of the same file and libtorrent's torrent_info on it; then the largest file the
// loader takes, 6.67 million trackers, loaded bare and shown in the window, with the peak memory
// of each step. All in one run:
//   editor_show_benchmark [REPEATS]
// Prints the median and the fastest time of each step in milliseconds over REPEATS rounds.
#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/many_files_torrent.h"
#include "bench/process_memory.h"
#include "bench/timing.h"
#include "core/torrent_loader.h"
#include "editor/qt/editor_window.h"
#include "editor/qt/tracker_box.h"
#include "gui/dialog_service.h"
#include "gui/qt/application_setup.h"

namespace {

using seedcraft::bench::kFileCount;
using seedcraft::bench::ManyFilesTorrent;
using seedcraft::bench::MeasureSideBySide;
using seedcraft::bench::PeakMemoryMiB;
using seedcraft::bench::Print;
using seedcraft::bench::ResetPeakMemory;
using seedcraft::bench::Timing;

// The largest torrent the loader takes: 19,999,999 bytes, nearly all of them trackers of one
// letter in one tier.
std::string ManyTrackersTorrent(int& trackers) {
  const std::string head = "d13:announce-listll";
  const std::string tail =
      "ee4:infod6:lengthi1e4:name1:a12:piece lengthi16384e6:pieces20:" + std::string(20, 'x') +
      "ee";
  trackers = static_cast<int>((19999999 - head.size() - tail.size()) / 3);
  std::string bytes = head;
  bytes.reserve(20000000);
  for (int i = 0; i < trackers; ++i) {
    bytes += "1:";
    bytes += static_cast<char>('a' + i % 26);
  }
  return bytes + tail;
}

// Keeps the messages instead of showing them: a benchmark waits for nobody. The choosers are not
// opened.
class SilentDialogs : public seedcraft::DialogService {
 public:
  void ShowMessage(const std::string&, const std::string& text, Icon) override {
    messages.push_back(text);
  }
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  FileChoice ChooseFileToOpen(const std::vector<FileFilter>&) override { return {}; }
  FileChoice ChooseFileToSave(const std::vector<FileFilter>&) override { return {}; }
  std::string ChooseFolder(const std::string&) override { return {}; }

  std::vector<std::string> messages;
};

// libtorrent's own in-process time for the same file, from its Python binding.
void PrintLibtorrent(const QString& path, int repeats) {
  static const char kScript[] = R"(
import statistics, sys, time
import libtorrent as lt
limits = {'max_buffer_size': 20000000, 'max_pieces': 2000000, 'max_decode_tokens': 20000000}
times = []
for _ in range(int(sys.argv[2])):
    start = time.perf_counter()
    lt.torrent_info(sys.argv[1], limits)
    times.append((time.perf_counter() - start) * 1000)
print(statistics.median(times), min(times))
)";
  QProcess python;
  python.start(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"), QString::fromLatin1(kScript), path, QString::number(repeats)});
  if (!python.waitForFinished(600000) || python.exitCode() != 0) {
    std::printf("libtorrent torrent_info: not available\n");
    return;
  }
  const QStringList figures = QString::fromUtf8(python.readAllStandardOutput()).split(u' ');
  if (figures.size() == 2) {
    Print("libtorrent torrent_info (Python binding)",
          {figures[0].toDouble(), figures[1].toDouble()});
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  seedcraft::SetUpApplication(application);
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("many-files.torrent"));
  const std::string bytes = ManyFilesTorrent();
  std::ofstream(path.toStdString(), std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::printf("torrent of %d files, %zu bytes, %d repeats, %d cores\n", kFileCount, bytes.size(),
              repeats, QThread::idealThreadCount());

  seedcraft::TorrentInfo record;
  SilentDialogs dialogs;
  seedcraft::EditorWindow window(dialogs);
  window.show();
  QApplication::processEvents();
  auto* list = window.findChild<QTableView*>(QStringLiteral("fileList"));
  const std::vector<Timing> timings =
      MeasureSideBySide(repeats, {
                                     [&] {
                                       if (!seedcraft::LoadTorrent(path.toStdString(), record))
                                         std::exit(1);
                                     },
                                     [&] {
                                       window.presenter().Open(path.toStdString());
                                       QApplication::processEvents();
                                     },
                                     [&] {
                                       window.presenter().Open(path.toStdString());
                                       QApplication::processEvents();
                                       window.grab();
                                     },
                                     [&] {
                                       list->scrollToTop();
                                       list->scrollToBottom();
                                       window.grab();
                                     },
                                 });
  Print("LoadTorrent alone", timings[0]);
  Print("window: ShowTorrent (load and fill)", timings[1]);
  Print("window: ShowTorrent and paint the window", timings[2]);
  Print("window: scroll to the last file and paint", timings[3]);
  if (list->model()->rowCount() != kFileCount) {
    std::fprintf(stderr, "the list shows %d rows\n", list->model()->rowCount());
    return 1;
  }
  PrintLibtorrent(path, repeats);

  // Each step once, timed and its peak memory taken: a round of these takes seconds.
  int trackerCount = 0;
  const std::string trackerBytes = ManyTrackersTorrent(trackerCount);
  const QString trackerPath = folder.filePath(QStringLiteral("many-trackers.torrent"));
  std::ofstream(trackerPath.toStdString(), std::ios::binary)
      .write(trackerBytes.data(), static_cast<std::streamsize>(trackerBytes.size()));
  std::printf("torrent of %d trackers, %zu bytes\n", trackerCount, trackerBytes.size());
  window.presenter().Open(path.toStdString());  // back to a small tracker list
  record = {};
  const auto once = [](const char* what, const std::function<void()>& step) {
    ResetPeakMemory();
    const double before = PeakMemoryMiB();
    const auto start = std::chrono::steady_clock::now();
    step();
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-46s %8.0f ms   peak %6.0f MiB (%+.0f MiB)\n", what, elapsed, PeakMemoryMiB(),
                PeakMemoryMiB() - before);
  };
  once("LoadTorrent alone", [&] {
    if (!seedcraft::LoadTorrent(trackerPath.toStdString(), record)) std::exit(1);
  });
  record = {};
  once("window: open and paint the whole window", [&] {
    window.presenter().Open(trackerPath.toStdString());
    QApplication::processEvents();
    window.grab();
  });
  QWidget* trackers =
      window.findChild<seedcraft::TrackerBox*>(QStringLiteral("trackersBox"))->Shown();
  const auto press = [trackers](int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(trackers, &event);
  };
  once("window: type a line at the end and paint", [&] {
    press(Qt::Key_End, Qt::ControlModifier, {});
    press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    for (const QChar letter : QStringLiteral("http://new.example/announce")) {
      press(Qt::Key_unknown, Qt::NoModifier, QString(letter));
    }
    window.grab();
  });
  // The typed line, the main tracker and the encoding that saving adds make 60 bytes more: the
  // first 30 trackers make room for them, or the file would grow past what the loader takes.
  constexpr int kRemoved = 30;
  press(Qt::Key_Home, Qt::ControlModifier, {});
  for (int line = 0; line < kRemoved; ++line) {
    press(Qt::Key_Down, Qt::ShiftModifier, {});
  }
  press(Qt::Key_Delete, Qt::NoModifier, {});
  once("window: save, load and show again", [&] {
    window.findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    window.grab();
  });
  const std::size_t shown = window.presenter().record().announceList.size();
  if (dialogs.messages != std::vector<std::string>{"Торрент файл успешно модифицирован."} ||
      !std::cmp_equal(shown, trackerCount - kRemoved + 1)) {
    std::fprintf(stderr, "after the save the window holds %zu trackers and said:\n", shown);
    for (const std::string& message : dialogs.messages) {
      std::fprintf(stderr, "  %s\n", message.c_str());
    }
    return 1;
  }
  return 0;
}
