// Times one creation with and without the creator window, in one process, on page-cached content:
//   creator_window_benchmark [--folder] PIECE_LENGTH ROUNDS CONTENT OUT
// "job" runs the creation job alone, without progress calls. "window" presses "Создать" in the
// real window (offscreen) and stops the clock when the bar reaches 100, the hasher's last call:
// every status-line and bar change has then been delivered to the window's thread, with the
// worker waiting each time. "outcome" is when the window shows its message, after the end-of-job
// tick. Prints the best time of each.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "creator/creation_job.h"
#include "creator/creator_inputs.h"
#include "creator/qt/creator_window.h"
#include "gui/dialog_service.h"
#include "gui/qt/application_setup.h"
#include "gui/qt/qt_ui_loop.h"
#include "program_version.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

int PieceSizeItem(std::int32_t pieceLength) {
  for (int item = 1; item < static_cast<int>(seedcraft::kPieceSizeItems.size()); ++item) {
    if (seedcraft::PieceLengthForItem(item) == pieceLength) {
      return item;
    }
  }
  return 0;
}

double TimeJobAlone(const std::string& content, const std::string& output, bool folder,
                    std::int32_t pieceLength) {
  seedcraft::CreationJob job;
  job.contentPath = content;
  job.torrentPath = output;
  job.createdBy = seedcraft::kProductAndVersion;
  job.isFolder = folder ? 1 : 0;
  job.pieceLength = pieceLength;
  const auto start = Clock::now();
  if (!seedcraft::RunCreationJob(job)) {
    std::fprintf(stderr, "job failed: error %d\n", job.error);
    std::exit(1);
  }
  return Seconds(Clock::now() - start);
}

// Keeps the one box a job ends with; the window asks nothing else here.
class OutcomeDialogs : public seedcraft::DialogService {
 public:
  void ShowMessage(const std::string&, const std::string& text, Icon icon) override {
    outcome = text;
    outcomeIcon = icon;
    shown = true;
  }
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  FileChoice ChooseFileToOpen(const std::vector<FileFilter>&) override { return {}; }
  FileChoice ChooseFileToSave(const std::vector<FileFilter>&) override { return {}; }
  std::string ChooseFolder(const std::string&) override { return {}; }

  bool shown = false;
  std::string outcome;
  Icon outcomeIcon = Icon::Information;
};

struct WindowTimes {
  double hashed;
  double outcome;
};

WindowTimes TimeWindow(const std::string& content, const std::string& output, bool folder,
                       std::int32_t pieceLength) {
  OutcomeDialogs dialogs;
  seedcraft::QtUiLoop loop;
  seedcraft::CreatorWindow window(dialogs, loop);
  window.show();
  if (folder) {
    window.findChild<QRadioButton*>(QStringLiteral("folderOption"))->setChecked(true);
  }
  // The paths go straight into the fields the choosers fill.
  window.findChild<QLineEdit*>(QStringLiteral("contentPathEdit"))
      ->setText(QString::fromStdString(content));
  window.findChild<QLineEdit*>(QStringLiteral("torrentPathEdit"))
      ->setText(QString::fromStdString(output));
  window.findChild<QComboBox*>(QStringLiteral("pieceSizeCombo"))
      ->setCurrentIndex(PieceSizeItem(pieceLength));
  auto* bar = window.findChild<QProgressBar*>(QStringLiteral("progressBar"));

  Clock::time_point hashed{};
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
    if (value == 100) {
      hashed = Clock::now();
    }
  });
  const auto start = Clock::now();
  window.findChild<QPushButton*>(QStringLiteral("createButton"))->click();
  while (!dialogs.shown) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  const auto outcome = Clock::now();
  if (dialogs.outcomeIcon != seedcraft::DialogService::Icon::Information) {
    std::fprintf(stderr, "window job failed: %s\n", dialogs.outcome.c_str());
    std::exit(1);
  }
  return {Seconds(hashed - start), Seconds(outcome - start)};
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  seedcraft::SetUpApplication(application);
  int next = 1;
  const bool folder = argc > 1 && std::string_view(argv[1]) == "--folder";
  next += folder ? 1 : 0;
  if (argc - next != 4) {
    std::fputs("usage: creator_window_benchmark [--folder] PIECE_LENGTH ROUNDS CONTENT OUT\n",
               stderr);
    return 2;
  }
  const auto pieceLength = static_cast<std::int32_t>(std::stol(argv[next]));
  const int rounds = std::stoi(argv[next + 1]);
  const std::string content = argv[next + 2];
  const std::string output = argv[next + 3];

  double alone = 1e9;
  WindowTimes window{1e9, 1e9};
  for (int round = 0; round < rounds; ++round) {
    alone = std::min(alone, TimeJobAlone(content, output, folder, pieceLength));
    const WindowTimes times = TimeWindow(content, output, folder, pieceLength);
    window.hashed = std::min(window.hashed, times.hashed);
    window.outcome = std::min(window.outcome, times.outcome);
  }
  std::printf("job %.3f window %.3f outcome %.3f\n", alone, window.hashed, window.outcome);
  return 0;
}
