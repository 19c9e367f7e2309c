// Shows the real creator window with a job running, for a screenshot of it:
//   creator_screenshot CONTENT OUTPUT
// The choosers answer CONTENT (a file) and OUTPUT; reads are slowed down so that the job stays
// on screen. Once the bar passes a quarter it prints "ready WxH+X+Y" (the window's place on the
// screen) and ends a few seconds later, stopping the job. tools/screenshot_creator.sh drives it.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/files.h"
#include "creator/qt/creator_window.h"
#include "gui/dialog_service.h"
#include "gui/qt/application_setup.h"
#include "gui/qt/qt_ui_loop.h"

namespace {

using namespace std::chrono_literals;

class ScriptedDialogs : public seedcraft::DialogService {
 public:
  ScriptedDialogs(std::string content, std::string output)
      : content_(std::move(content)), output_(std::move(output)) {}
  void ShowMessage(const std::string&, const std::string& text, Icon) override {
    std::printf("message: %s\n", text.c_str());
    std::fflush(stdout);
  }
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
  FileChoice ChooseFileToOpen(const std::vector<FileFilter>&) override { return {content_, 0}; }
  FileChoice ChooseFileToSave(const std::vector<FileFilter>&) override { return {output_, 0}; }
  std::string ChooseFolder(const std::string&) override { return {}; }

 private:
  std::string content_;
  std::string output_;
};

// The hasher reads at offsets on as many threads as there are cores. Each read waits for its
// turn at a 1 ms pause and takes at most 256 KiB, which holds the job to about 256 MB a second on
// any machine.
class SlowReads : public seedcraft::platform::FileIo {
 public:
  std::int64_t Read(seedcraft::platform::NativeHandle handle, void* buffer, std::size_t size,
                    seedcraft::platform::FileError& error) override {
    return FileIo::Read(handle, buffer, Paced(size), error);
  }
  std::int64_t ReadAt(seedcraft::platform::NativeHandle handle, void* buffer, std::size_t size,
                      std::int64_t offset, seedcraft::platform::FileError& error) override {
    return FileIo::ReadAt(handle, buffer, Paced(size), offset, error);
  }

 private:
  std::size_t Paced(std::size_t size) {
    const std::lock_guard<std::mutex> oneAtATime(mutex_);
    std::this_thread::sleep_for(1ms);
    return std::min<std::size_t>(size, 256 * 1024);
  }

  std::mutex mutex_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fputs("usage: creator_screenshot CONTENT OUTPUT\n", stderr);
    return 2;
  }
  seedcraft::SetUpApplication(application);
  ScriptedDialogs dialogs(argv[1], argv[2]);
  SlowReads reads;
  seedcraft::platform::ScopedFileIo slowly(reads);

  seedcraft::QtUiLoop loop;
  seedcraft::CreatorWindow window(dialogs, loop);
  seedcraft::ShowCentred(window);
  window.findChild<QPushButton*>(QStringLiteral("contentChooserButton"))->click();
  window.findChild<QPushButton*>(QStringLiteral("torrentChooserButton"))->click();
  window.findChild<QPlainTextEdit*>(QStringLiteral("trackersEdit"))
      ->setPlainText(QStringLiteral("http://tracker.example.org:6969/announce\n"
                                    "udp://tracker.example.net:1337/announce"));
  window.findChild<QLineEdit*>(QStringLiteral("commentEdit"))
      ->setText(QStringLiteral("Снимок окна во время создания"));
  window.findChild<QPushButton*>(QStringLiteral("createButton"))->click();

  const auto* bar = window.findChild<QProgressBar*>(QStringLiteral("progressBar"));
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (bar->value() < 25) {
      return;
    }
    watch.stop();
    const QRect frame = window.geometry();
    std::printf("ready %dx%d+%d+%d\n", frame.width(), frame.height(), frame.x(), frame.y());
    std::fflush(stdout);
    QTimer::singleShot(5s, &application, [] { QCoreApplication::exit(0); });
  });
  watch.start(50);
  application.exec();
  return 0;
}
