// Opening a torrent of 100,000 files in the editor's Win32 window under Wine, beside the bare
// LoadTorrent of the same file in the same process; bench/win32_editor_show_benchmark.sh runs it
// beside the Qt window's benchmark:
//   win32_editor_show_benchmark [REPEATS]
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/many_files_torrent.h"
#include "bench/timing.h"
#include "core/torrent_loader.h"
#include "editor/editor_layout.h"
#include "editor/editor_presenter.h"
#include "editor/win32/editor_main_window.h"
#include "gui/win32/program_start.h"
#include "gui/win32/win32_dialog_service.h"

namespace {

using namespace seedcraft;

// RDW_UPDATENOW has the windows repainted before the call returns, so a timed step includes the
// painting itself; RDW_ALLCHILDREN takes in the file list, which is a child window.
void Paint(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Handles what is queued and returns once PeekMessageW finds nothing, where GetMessageW would
// block on an empty queue.
void TakeMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

int Run(int argc, char* argv[]) {
  // atoi gives 0 for text that is no number, which max raises to 1, so at least one round is asked
  // for.
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  // The process id in the name keeps runs at the same time out of each other's folder.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("seedcraft-bench-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "many-files.torrent").string();
  const std::string bytes = bench::ManyFilesTorrent();
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // first load.
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::printf("torrent of %d files, %zu bytes, %d repeats\n", bench::kFileCount, bytes.size(),
              repeats);

  const ProgramStart start;
  Win32DialogService dialogs;  // not opened: every load succeeds
  EditorMainWindow window(dialogs);
  if (!window.Create()) return 1;
  dialogs.SetOwner(window.hwnd());
  // Messages left from creating the window are handled here, so that they don't count towards the
  // first timed step.
  TakeMessages();
  const HWND list = window.Control(editor_layout::kFileList);
  TorrentInfo record;
  // The order of these steps is the order of the indices 0 to 3 printed below.
  const std::vector<bench::Timing> timings = bench::MeasureSideBySide(
      repeats, {
                   [&] {
                     if (!LoadTorrent(path, record)) std::exit(1);
                   },
                   [&] {
                     window.presenter().Open(path);
                     TakeMessages();
                   },
                   [&] {
                     window.presenter().Open(path);
                     Paint(window.hwnd());
                   },
                   [&] {
                     // Back to the first row before each scroll down: from the second repeat on,
                     // the list would otherwise already stand at the last row and have nothing to
                     // scroll.
                     SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
                     SendMessageW(list, LVM_ENSUREVISIBLE, bench::kFileCount - 1, FALSE);
                     Paint(window.hwnd());
                   },
               });
  bench::Print("LoadTorrent alone", timings[0]);
  bench::Print("window: ShowTorrent (load and fill)", timings[1]);
  bench::Print("window: ShowTorrent and paint the window", timings[2]);
  bench::Print("window: scroll to the last file and paint", timings[3]);
  PROCESS_MEMORY_COUNTERS memory{};
  // The structure's size must be set before the call, which reads it.
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) {
    // The peak is that of the whole process, so it covers the bare loads and the generated torrent
    // as well as the window.
    std::printf("peak working set %.1f MiB\n",
                static_cast<double>(memory.PeakWorkingSetSize) / 1048576.0);
  }
  const auto rows = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
  // Removed before the row count is judged, so that a mismatch leaves no folder behind either.
  std::filesystem::remove_all(folder);
  if (rows != bench::kFileCount) {
    std::fprintf(stderr, "the list shows %ld rows\n", static_cast<long>(rows));
    return 1;
  }
  return 0;
}

}  // namespace

// A failure of the file system (the temporary folder, a path the system cannot convert) ends the
// run with its message rather than in std::terminate.
int main(int argc, char* argv[]) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
}
