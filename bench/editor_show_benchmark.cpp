// Opening a torrent of 100,000 files in the real editor window (offscreen), beside the bare
// LoadTorrent of the same file and libtorrent's torrent_info on it, all in one run:
//   editor_show_benchmark [REPEATS]
// Prints the median and the fastest time of each step in milliseconds over REPEATS rounds.
#include <QApplication>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/torrent_loader.h"
#include "editor/qt/editor_window.h"
#include "gui/application_setup.h"
#include "gui/qt/qt_dialog_service.h"

namespace {

constexpr int kFileCount = 100000;
constexpr std::int64_t kPieceLength = 1 << 20;

std::string Bencoded(const std::string& text) { return std::to_string(text.size()) + ":" + text; }

// 100,000 files of 1 to 64 KiB in 1,000 folders, three trackers, a comment.
std::string ManyFilesTorrent() {
  std::string files = "l";
  std::int64_t total = 0;
  unsigned seed = 12345;
  for (int index = 0; index < kFileCount; ++index) {
    seed = seed * 1103515245u + 12345u;
    const std::int64_t length = 1 + (seed >> 8) % 65536;
    total += length;
    char folder[32];
    char name[32];
    std::snprintf(folder, sizeof folder, "folder%04d", index % 1000);
    std::snprintf(name, sizeof name, "file%06d.dat", index);
    files += "d6:lengthi" + std::to_string(length) + "e4:pathl" + Bencoded(folder) +
             Bencoded(name) + "ee";
  }
  files += "e";
  const std::int64_t pieces = (total + kPieceLength - 1) / kPieceLength;
  return "d8:announce" + Bencoded("http://tracker.example/announce") + "13:announce-listll" +
         Bencoded("http://tracker.example/announce") + Bencoded("udp://tracker.example:6969") +
         "ee7:comment" + Bencoded("benchmark") + "4:infod5:files" + files + "4:name" +
         Bencoded("many files") + "12:piece lengthi" + std::to_string(kPieceLength) +
         "e6:pieces" + Bencoded(std::string(static_cast<std::size_t>(20 * pieces), 'x')) + "ee";
}

struct Timing {
  double median;
  double fastest;
};

// Times every step once per round, the steps of a round one after the other, so that each
// meets the same state of the heap and the caches as the others.
std::vector<Timing> MeasureSideBySide(int rounds, const std::vector<std::function<void()>>& steps) {
  std::vector<std::vector<double>> times(steps.size());
  for (int round = 0; round <= rounds; ++round) {
    for (std::size_t step = 0; step < steps.size(); ++step) {
      const auto start = std::chrono::steady_clock::now();
      steps[step]();
      const auto elapsed = std::chrono::steady_clock::now() - start;
      if (round > 0) {  // the first round only warms up
        times[step].push_back(std::chrono::duration<double, std::milli>(elapsed).count());
      }
    }
  }
  std::vector<Timing> timings;
  for (std::vector<double>& series : times) {
    std::sort(series.begin(), series.end());
    timings.push_back({series[series.size() / 2], series.front()});
  }
  return timings;
}

void Print(const char* what, Timing timing) {
  std::printf("%-46s median %8.2f ms   fastest %8.2f ms\n", what, timing.median, timing.fastest);
}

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
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QString::fromLatin1(kScript), path, QString::number(repeats)});
  if (!python.waitForFinished(600000) || python.exitCode() != 0) {
    std::printf("libtorrent torrent_info: not available\n");
    return;
  }
  const QStringList figures = QString::fromUtf8(python.readAllStandardOutput()).split(u' ');
  if (figures.size() == 2) {
    Print("libtorrent torrent_info (Python binding)", {figures[0].toDouble(), figures[1].toDouble()});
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
  std::ofstream(path.toStdString(), std::ios::binary).write(bytes.data(),
                                                            static_cast<std::streamsize>(bytes.size()));
  std::printf("torrent of %d files, %zu bytes, %d repeats, %d cores\n", kFileCount, bytes.size(),
              repeats, QThread::idealThreadCount());

  seedcraft::TorrentInfo record;
  seedcraft::QtDialogService dialogs;  // not opened: every load succeeds
  seedcraft::EditorWindow window(dialogs);
  dialogs.SetOwner(&window);
  window.show();
  QApplication::processEvents();
  auto* list = window.findChild<QTableView*>(QStringLiteral("fileList"));
  const std::vector<Timing> timings = MeasureSideBySide(
      repeats, {
                   [&] {
                     if (!seedcraft::LoadTorrent(path.toStdString(), record)) std::exit(1);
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
  return 0;
}
