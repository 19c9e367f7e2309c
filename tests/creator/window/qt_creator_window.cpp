// The creator's scenarios on Qt: the window on the offscreen platform with the real Qt UI loop,
// and libtorrent reading what it made.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "core/torrent_loader.h"
#include "creator/creator_layout.h"
#include "creator/qt/creator_window.h"
#include "gui/qt/qt_ui_loop.h"
#include "tests/creator/creator_window_driver.h"
#include "tests/support/qt_window_driver.h"

namespace seedcraft::testing {
namespace {

class QtCreator : public OpenCreator {
 public:
  explicit QtCreator(FakeDialogService& dialogs)
      : window_(dialogs, loop_), driver_(window_, creator_layout::kWindow) {}

  WindowDriver& window() override { return driver_; }
  CreatorPresenter& presenter() override { return window_.presenter(); }

 private:
  // Declared in the order they depend on each other: the window is built with the loop and the
  // driver with the window. Destruction runs the other way, so neither outlives what it was given.
  QtUiLoop loop_;
  CreatorWindow window_;
  QtWindowDriver driver_;
};

}  // namespace

std::unique_ptr<OpenCreator> OpenCreatorWindow(FakeDialogService& dialogs) {
  return std::make_unique<QtCreator>(dialogs);
}

std::string PeerResultsFolder() { return {}; }

// libtorrent reads what the core's loader reads, and every piece digest matches the content.
void CheckWithPeers(const std::string& torrent, const std::string& savePath) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(SEEDCRAFT_WINDOW_TEST_DIR "/check_torrent.py"),
                QString::fromStdString(torrent), QString::fromStdString(savePath)});
  // False after two minutes, or when the interpreter cannot be started. A failed ASSERT leaves
  // only this function; the caller goes on unless it checks for the failure.
  ASSERT_TRUE(python.waitForFinished(120000));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  // Output that is not a JSON object gives an empty one here, in which piecesMatch reads as false,
  // so the check below fails.
  const QJsonObject read = QJsonDocument::fromJson(python.readAllStandardOutput()).object();

  TorrentInfo loaded;
  ASSERT_TRUE(LoadTorrent(torrent, loaded));
  EXPECT_TRUE(read[u"piecesMatch"].toBool());
  EXPECT_EQ(read[u"name"].toString().toStdString(), loaded.info.name);
  EXPECT_EQ(read[u"pieceLength"].toInt(), loaded.info.pieceLength);
  // Any isPrivate value other than 1 counts as not private.
  EXPECT_EQ(read[u"private"].toBool(), loaded.isPrivate == 1);
  EXPECT_EQ(read[u"comment"].toString().toStdString(), loaded.comment);
  EXPECT_EQ(read[u"creator"].toString().toStdString(), loaded.createdBy);
  EXPECT_EQ(read[u"trackers"].toArray().size(), static_cast<qsizetype>(loaded.announceList.size()));
  std::int64_t total = 0;
  for (const QJsonValue file : read[u"files"].toArray()) {
    // Element 1 of each entry is added up as the file's size: sizes 3 and 5 make a total of 8.
    // toInteger keeps 64 bits, where toInt would give 0 for a size of 2^31 or more.
    total += file[1].toInteger();
  }
  EXPECT_EQ(read[u"files"].toArray().size(), static_cast<qsizetype>(loaded.info.files.size()));
  EXPECT_EQ(total, loaded.info.totalLength);
}

}  // namespace seedcraft::testing
