#include "tests/editor/editor_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <ostream>

void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace seedcraft::testing {
namespace {

const char* IconName(Dialogs::Icon icon) {
  switch (icon) {
    case Dialogs::Icon::Information:
      return "information";
    case Dialogs::Icon::Warning:
      return "warning";
    case Dialogs::Icon::Error:
      return "error";
    case Dialogs::Icon::Question:
      return "question";
  }
  return "?";
}

}  // namespace

EditorHarness::EditorHarness() : window_(std::make_unique<EditorWindow>(dialogs_)) {}

EditorHarness::~EditorHarness() = default;

std::string EditorHarness::WriteTorrent(const std::string& name,
                                        const TorrentFixture& fixture) const {
  return dir_.WriteFile(name, fixture.Bytes());
}

void EditorHarness::Choose(const std::string& path) {
  dialogs_.QueueFile(QString::fromStdString(path));
  Find<QPushButton>("browseButton")->click();
}

void EditorHarness::PressSave() { Find<QPushButton>("saveButton")->click(); }

std::string EditorHarness::Text(const char* lineEditName) const {
  return Find<QLineEdit>(lineEditName)->text().toStdString();
}

std::string EditorHarness::Trackers() const {
  return Find<QPlainTextEdit>("trackersBox")->toPlainText().toStdString();
}

void EditorHarness::SetTrackers(const QString& text) {
  Find<QPlainTextEdit>("trackersBox")->setPlainText(text);
}

void EditorHarness::SetText(const char* lineEditName, const QString& text) {
  Find<QLineEdit>(lineEditName)->setText(text);
}

std::vector<std::pair<std::string, std::string>> EditorHarness::Rows() const {
  const QAbstractItemModel* model = Find<QTableView>("fileList")->model();
  std::vector<std::pair<std::string, std::string>> rows;
  for (int row = 0; row < model->rowCount(); ++row) {
    rows.emplace_back(model->index(row, 0).data().toString().toStdString(),
                      model->index(row, 1).data().toString().toStdString());
  }
  return rows;
}

std::vector<std::string> EditorHarness::Snapshot() const {
  std::vector<std::string> lines;
  for (const QLineEdit* edit : window_->findChildren<QLineEdit*>()) {
    lines.push_back(edit->objectName().toStdString() + "=" + edit->text().toStdString() +
                    (edit->isEnabled() ? "" : " (disabled)"));
  }
  lines.push_back("trackersBox=" + Trackers());
  lines.push_back(std::string("privateCheck=") +
                  (Find<QCheckBox>("privateCheck")->isChecked() ? "checked" : "unchecked"));
  for (const auto& [path, size] : Rows()) {
    lines.push_back("row=" + path + "|" + size);
  }
  return lines;
}

std::vector<std::string> EditorHarness::Messages() const {
  std::vector<std::string> messages;
  for (const FakeDialogs::Message& message : dialogs_.messages()) {
    // Every box is modal over the window, whatever it says.
    EXPECT_EQ(message.owner, window_.get()) << message.text.toStdString();
    messages.push_back(std::string(IconName(message.icon)) + "|" + message.title.toStdString() +
                       "|" + message.text.toStdString());
  }
  return messages;
}

TorrentFixture SampleFolderTorrent() {
  TorrentFixture torrent;
  torrent.announce = "http://main.example/announce";
  torrent.announceTiers = {{"http://one.example/announce"}, {"udp://two.example:6969"}};
  torrent.comment = "Комментарий к раздаче";
  torrent.createdBy = "mktorrent 1.1";
  torrent.creationDate = 1700000000;
  torrent.publisher = "Издатель";
  torrent.publisherUrl = "http://publisher.example/";
  torrent.multiFile = true;
  torrent.name = "Папка";
  torrent.files = {{1000, {"readme.txt"}}, {70000, {"docs", "guide.pdf"}},
                   {12345678, {"media", "season 1", "episode.mkv"}}};
  torrent.pieceLength = 262144;
  torrent.isPrivate = true;
  return torrent;
}

TorrentFixture SampleFileTorrent() {
  TorrentFixture torrent;
  torrent.announce = "http://single.example/announce";
  torrent.comment = "one file";
  torrent.creationDate = 1316510044;
  torrent.name = "a.txt";
  torrent.files = {{40000, {}}};
  return torrent;
}

}  // namespace seedcraft::testing
