/*
 * Drives the Qt editor window for tests through the object names of its controls. Choose loads a
 * file by way of the button and the fake dialogs, the setters put text straight into the controls,
 * and PressSave clicks the save button. Rows, Trackers and Snapshot turn what the controls hold
 * into plain strings that a test can compare.
 */
#include "tests/editor/editor_test_support.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <ostream>

#include "editor/qt/tracker_box.h"

void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace seedcraft::testing {

// dialogs_ is declared before window_, so it is constructed earlier and destroyed later and
// outlives the window that was given it.
EditorHarness::EditorHarness() : window_(std::make_unique<EditorWindow>(dialogs_)) {}

EditorHarness::~EditorHarness() = default;

std::string EditorHarness::WriteTorrent(const std::string& name,
                                        const TorrentFixture& fixture) const {
  return dir_.WriteFile(name, fixture.Bytes());
}

void EditorHarness::Choose(const std::string& path) {
  // click() runs directly connected slots before it returns, so the answer has to be queued by
  // then.
  dialogs_.QueueFile(path);
  Find<QPushButton>("browseButton")->click();
}

void EditorHarness::PressSave() { Find<QPushButton>("saveButton")->click(); }

std::string EditorHarness::Text(const char* lineEditName) const {
  return Find<QLineEdit>(lineEditName)->text().toStdString();
}

std::string EditorHarness::Trackers() const {
  return Find<TrackerBox>("trackersBox")->Text().toStdString();
}

void EditorHarness::SetTrackers(const QString& text) { Find<TrackerBox>("trackersBox")->SetText(text); }

void EditorHarness::SetText(const char* lineEditName, const QString& text) {
  Find<QLineEdit>(lineEditName)->setText(text);
}

std::vector<std::pair<std::string, std::string>> EditorHarness::Rows() const {
  const QAbstractItemModel* model = Find<QTableView>("fileList")->model();
  std::vector<std::pair<std::string, std::string>> rows;
  for (int row = 0; row < model->rowCount(); ++row) {
    // data() without a role asks for the display text; column 0 holds the path and column 1 the
    // size.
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

std::vector<std::string> EditorHarness::Messages() const { return dialogs_.MessageLines(); }

}  // namespace seedcraft::testing
