// Torrents that other programs made, edited through the window and saved: libtorrent's Python
// binding and transmission-show read what the save wrote.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/editor/editor_test_support.h"

namespace seedcraft::testing {
namespace {

// Spelled out here and not taken from the editor's message constants, so a changed wording fails
// these tests.
const char kSuccess[] = "information||Торрент файл успешно модифицирован.";

// Runs the helper script and parses its standard output as JSON. If the script cannot start, takes
// over two minutes or exits with an error, the failure is recorded with its error output and the
// caller gets a null document, which reads as an empty object or array.
QJsonDocument RunForeignTorrents(const QString& command, const std::string& argument) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(SEEDCRAFT_PEER_SCRIPTS "/foreign_torrents.py"), command,
                QString::fromStdString(argument)});
  if (!python.waitForFinished(120000) || python.exitCode() != 0) {
    ADD_FAILURE() << "foreign_torrents.py " << command.toStdString() << " " << argument << ": "
                  << python.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(python.readAllStandardOutput());
}

// What libtorrent reads from the file, with the raw bytes of each top-level value.
QJsonObject Describe(const std::string& path) {
  // After a failed run this is empty, and comparing two empty descriptions would succeed. The test
  // fails all the same, as the failed run has already been recorded.
  return RunForeignTorrents(QStringLiteral("describe"), path).object();
}

// False also when the program cannot be started or takes over a minute. Where a torrent may be
// unreadable to it from the outset, the tests compare its answers before and after the save.
bool TransmissionReads(const std::string& path) {
  QProcess show;
  show.start(QStringLiteral("transmission-show"), {QString::fromStdString(path)});
  return show.waitForFinished(60000) && show.exitCode() == 0;
}

struct Made {
  std::string name;
  std::string path;
  std::string kind;
};

// The script writes its torrents into the folder and lists them on its output. A failed run gives
// an empty list, which SetUp treats as fatal.
std::vector<Made> MakeForeignTorrents(const std::string& folder) {
  std::vector<Made> made;
  for (const QJsonValue entry : RunForeignTorrents(QStringLiteral("make"), folder).array()) {
    made.push_back({entry[QStringLiteral("name")].toString().toStdString(),
                    entry[QStringLiteral("path")].toString().toStdString(),
                    entry[QStringLiteral("kind")].toString().toStdString()});
  }
  return made;
}

// ANSI texts are read in the code page of the user's language; "C" names Windows-1252.
class ForeignTorrents : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string, because the pointer from getenv may no longer be valid after the
    // setenv below.
    if (const char* old = std::getenv("LC_ALL")) savedLocale_ = old;
    ::setenv("LC_ALL", "C", 1);
    made_ = MakeForeignTorrents(editor_.dir().Path());
    // Torrent falls back on the first entry, so the list must not be empty. A fatal failure here
    // keeps the test body from running.
    ASSERT_FALSE(made_.empty());
  }
  void TearDown() override {
    // An LC_ALL that was set but empty ends up unset, which means the same when a locale is
    // chosen.
    if (savedLocale_.empty()) {
      ::unsetenv("LC_ALL");
    } else {
      ::setenv("LC_ALL", savedLocale_.c_str(), 1);
    }
  }

  // An unknown name is recorded as a failure and gives the first torrent, since a reference has to
  // be returned. References stay valid during a test, as the list does not change after SetUp.
  const Made& Torrent(const std::string& name) const {
    for (const Made& torrent : made_) {
      if (torrent.name == name) return torrent;
    }
    ADD_FAILURE() << "no torrent " << name;
    return made_.front();
  }

  // Only the last message is compared, because a test may save several times. The assertion ends
  // this helper and not the calling test, which goes on with its own checks.
  void Save() {
    editor_.PressSave();
    ASSERT_EQ(editor_.Messages().back(), kSuccess);
  }

  EditorHarness editor_;
  std::vector<Made> made_;

 private:
  std::string savedLocale_;
};

// Strictly ascending by bytes, the order bencoding asks of dictionary keys. Equal neighbours fail
// too, so a key written twice is caught: a, b, b stops at the third.
bool SortedOnce(const QJsonArray& keys) {
  for (qsizetype i = 1; i < keys.size(); ++i) {
    if (keys[i - 1].toString().toLatin1() >= keys[i].toString().toLatin1()) return false;
  }
  return true;
}

TEST_F(ForeignTorrents, EditedTrackersAndCommentKeepTheInfoHashesAndEveryOtherKeysBytes) {
  for (const Made& torrent : made_) {
    // The checks below need a v1 hash that survives the save. The v2 kind is left out for that,
    // and "ansi" has a test of its own in which the hash changes.
    if (torrent.kind == "v2" || torrent.name == "ansi") continue;
    SCOPED_TRACE(torrent.name);
    const QJsonObject before = Describe(torrent.path);
    // Asked before the save, so that a torrent the program could not read in the first place does
    // not count against the editor.
    const bool transmissionReadsIt = TransmissionReads(torrent.path);
    editor_.Choose(torrent.path);
    // Checked before any edit, so a difference here points to the load and not to the save.
    ASSERT_EQ(editor_.Text("infoHashEdit"), before[QStringLiteral("v1")].toString().toStdString());
    editor_.SetTrackers(QStringLiteral("http://new.example/announce\nudp://second.example:80"));
    editor_.SetText("commentEdit", QStringLiteral("Новый комментарий"));
    Save();

    const QJsonObject after = Describe(torrent.path);
    // Trackers and comment lie outside the info dictionary, so neither hash may move. For a
    // torrent that is no hybrid, the v2 values are empty both times.
    EXPECT_EQ(after[QStringLiteral("v1")], before[QStringLiteral("v1")]);
    EXPECT_EQ(after[QStringLiteral("v2")], before[QStringLiteral("v2")]);
    EXPECT_EQ(editor_.Text("infoHashEdit"), before[QStringLiteral("v1")].toString().toStdString());
    EXPECT_EQ(after[QStringLiteral("comment")].toString(), QStringLiteral("Новый комментарий"));
    EXPECT_EQ(after[QStringLiteral("trackers")].toArray(),
              (QJsonArray{QStringLiteral("http://new.example/announce"),
                          QStringLiteral("udp://second.example:80")}));
    EXPECT_TRUE(SortedOnce(after[QStringLiteral("keys")].toArray()))
        << QJsonDocument(after[QStringLiteral("keys")].toArray()).toJson().toStdString();
    const QJsonObject oldValues = before[QStringLiteral("values")].toObject();
    const QJsonObject newValues = after[QStringLiteral("values")].toObject();
    // Goes by the old keys: one that the save lost reads as undefined and fails, while one that it
    // added is not looked at here.
    for (const QString& key : oldValues.keys()) {
      if (key == QStringLiteral("announce") || key == QStringLiteral("announce-list") ||
          key == QStringLiteral("comment")) {
        continue;
      }
      EXPECT_EQ(newValues[key], oldValues[key]) << key.toStdString();
    }
    EXPECT_EQ(after[QStringLiteral("files")], before[QStringLiteral("files")]);
    EXPECT_EQ(TransmissionReads(torrent.path), transmissionReadsIt);
  }
}

// A save declares every text UTF-8, so the info dictionary of a file in another encoding is
// written anew, with its texts in UTF-8.
TEST_F(ForeignTorrents, AFileInAnotherEncodingGetsItsInfoWrittenInUtf8) {
  const Made& torrent = Torrent("ansi");
  const QJsonObject before = Describe(torrent.path);
  editor_.Choose(torrent.path);
  editor_.SetText("commentEdit", QStringLiteral("Новый комментарий"));
  Save();
  const QJsonObject after = Describe(torrent.path);
  // The hash changes although only the comment was edited. In Windows-1252 the "é" of the name is
  // the single byte E9, in UTF-8 it is C3 A9, so the info dictionary has different bytes.
  EXPECT_NE(after[QStringLiteral("v1")], before[QStringLiteral("v1")]);
  EXPECT_EQ(editor_.Text("infoHashEdit"), after[QStringLiteral("v1")].toString().toStdString());
  EXPECT_EQ(after[QStringLiteral("name")].toString(), QStringLiteral("Café.bin"));
  EXPECT_EQ(after[QStringLiteral("num_pieces")], before[QStringLiteral("num_pieces")]);
  EXPECT_TRUE(TransmissionReads(torrent.path));
}

// The file list with the root folder in front of each path replaced by `root`.
QJsonArray UnderRoot(const QJsonArray& files, const QString& oldRoot, const QString& root) {
  QJsonArray moved;
  for (const QJsonValue file : files) {
    QJsonArray entry = file.toArray();
    const QString path = entry[0].toString();
    // With the root A renamed to B, "A/x" becomes "B/x", the slash coming from the old path. The
    // slash is part of the test, so "AB/x" is left alone.
    entry[0] = path.startsWith(oldRoot + QLatin1Char('/')) ? root + path.mid(oldRoot.size()) : path;
    moved.append(entry);
  }
  return moved;
}

// The keys of an info dictionary with "private" left out, and put into its sorted place when set.
QJsonArray WithPrivateKey(const QJsonArray& keys, bool isPrivate) {
  const QString privateKey = QStringLiteral("private");
  QJsonArray result;
  // Stays true until the key has been placed. For example, name, pieces, source becomes name,
  // pieces, private, source; when no key sorts after it, the append behind the loop adds it at the
  // end.
  bool due = isPrivate;
  for (const QJsonValue key : keys) {
    if (key.toString() == privateKey) continue;
    if (due && key.toString().toLatin1() > privateKey.toLatin1()) {
      result.append(privateKey);
      due = false;
    }
    result.append(key);
  }
  if (due) result.append(privateKey);
  return result;
}

TEST_F(ForeignTorrents, PrivateFlagOrRootFolderEditsChangeOnlyThatValue) {
  struct Case {
    const char* torrent;
    bool togglePrivate;
    bool rename;
  };
  // The flag alone, the name alone and both together. One folder torrent comes up three times, so
  // its cases would build on each other's saves if they shared a file.
  const Case cases[] = {
      {"lt-hybrid-folder", true, false},
      {"lt-hybrid-single", true, false},
      {"lt-hybrid-folder", false, true},
      {"lt-hybrid-folder", true, true},
      {"source", true, false},
      {"private-zero", true, false},
      {"web-seeds-and-nodes", false, true},
      {"transmission-folder", true, true},
  };
  const QString newName = QStringLiteral("Новое имя");
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.torrent);
    // Each case edits a copy of its own.
    const std::string path = Torrent(c.torrent).path + "." + std::to_string(++index);
    std::filesystem::copy_file(Torrent(c.torrent).path, path);
    const QJsonObject before = Describe(path);
    const bool transmissionReadsIt = TransmissionReads(path);
    editor_.Choose(path);
    // A click flips the box, so the case clears a flag that was set and sets one that was not.
    if (c.togglePrivate) editor_.Find<QCheckBox>("privateCheck")->click();
    if (c.rename) editor_.SetText("rootFolderEdit", newName);
    Save();

    const QJsonObject after = Describe(path);
    EXPECT_NE(after[QStringLiteral("v1")], before[QStringLiteral("v1")]);
    EXPECT_EQ(editor_.Text("infoHashEdit"), after[QStringLiteral("v1")].toString().toStdString());
    // A hybrid stays a hybrid, with a new v2 hash and the piece layers that still fit it.
    const bool hybrid = !before[QStringLiteral("v2")].toString().isEmpty();
    EXPECT_EQ(after[QStringLiteral("v2")].toString().isEmpty(), !hybrid);
    if (hybrid) {
      // Both hashes are taken over the same info dictionary, so an edit in it has to change the
      // two together.
      EXPECT_NE(after[QStringLiteral("v2")], before[QStringLiteral("v2")]);
    }
    EXPECT_EQ(after[QStringLiteral("keys")].toArray().contains(QStringLiteral("piece layers")),
              before[QStringLiteral("keys")].toArray().contains(QStringLiteral("piece layers")));
    // Comparing two booleans for inequality flips the first one when the second is true: not
    // private and toggled expects private, not toggled expects the old value.
    EXPECT_EQ(after[QStringLiteral("private")].toBool(),
              before[QStringLiteral("private")].toBool() != c.togglePrivate);
    EXPECT_EQ(after[QStringLiteral("name")].toString(),
              c.rename ? newName : before[QStringLiteral("name")].toString());
    EXPECT_EQ(after[QStringLiteral("files")],
              c.rename ? UnderRoot(before[QStringLiteral("files")].toArray(),
                                   before[QStringLiteral("name")].toString(), newName)
                       : before[QStringLiteral("files")]);
    EXPECT_EQ(after[QStringLiteral("pad_files")], before[QStringLiteral("pad_files")]);
    EXPECT_EQ(after[QStringLiteral("num_pieces")], before[QStringLiteral("num_pieces")]);
    // Every other key of the info dictionary stays where it was.
    const QJsonArray infoKeys = c.togglePrivate
                                    ? WithPrivateKey(before[QStringLiteral("info_keys")].toArray(),
                                                     !before[QStringLiteral("private")].toBool())
                                    : before[QStringLiteral("info_keys")].toArray();
    // Clearing the flag is expected to remove the key, not to leave it with a zero. Setting it
    // puts the key in its sorted place, and a rename alone changes no keys.
    EXPECT_EQ(after[QStringLiteral("info_keys")], infoKeys);
    // Web seeds are outside the info dictionary and no edit here concerns them.
    EXPECT_EQ(after[QStringLiteral("values")].toObject()[QStringLiteral("url-list")],
              before[QStringLiteral("values")].toObject()[QStringLiteral("url-list")]);
    EXPECT_EQ(TransmissionReads(path), transmissionReadsIt);
  }
}

// Rebuilt in UTF-8, the info of this ANSI folder would hold its first file without a path (its
// only path part is empty), which libtorrent refuses: the save fails and the file stays as it was.
TEST_F(ForeignTorrents, ASaveThatWouldWriteAFileWithoutAPathFailsAndKeepsTheFile) {
  // Two files of 5 and 9 bytes, the first with one empty path part, the second named "b". Together
  // they fit in one piece of 16384 bytes, hence a single 20-byte hash. The byte E9 in the name is
  // "é" in Windows-1252, so a save has to rebuild the info dictionary.
  const std::string bytes =
      "d8:encoding4:ansi4:infod5:filesld6:lengthi5e4:pathl0:eed6:lengthi9e4:pathl1:beee"
      "4:name3:t\xe9p12:piece lengthi16384e6:pieces20:" +
      std::string(20, 'h') + "ee";
  const std::string path = editor_.dir().WriteFile("empty-path.torrent", bytes);
  editor_.Choose(path);
  // Shows that the torrent did load and that E9 was read as "é", so the failure below belongs to
  // the save.
  ASSERT_EQ(editor_.Text("rootFolderEdit"), "t\xc3\xa9p");
  editor_.SetText("commentEdit", QStringLiteral("Новый комментарий"));
  editor_.PressSave();
  EXPECT_EQ(editor_.Messages().back(), "warning||Ошибка при модификации торрент файла.");
  EXPECT_EQ(ReadFile(path), bytes);
}

}  // namespace
}  // namespace seedcraft::testing
