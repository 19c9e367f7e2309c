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

#include "bench/many_files_torrent.h"
#include "bench/timing.h"
#include "core/torrent_loader.h"
#include "editor/qt/editor_window.h"
#include "gui/application_setup.h"
#include "gui/qt/qt_dialog_service.h"

namespace {

using seedcraft::bench::kFileCount;
using seedcraft::bench::ManyFilesTorrent;
using seedcraft::bench::MeasureSideBySide;
using seedcraft::bench::Print;
using seedcraft::bench::Timing;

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
