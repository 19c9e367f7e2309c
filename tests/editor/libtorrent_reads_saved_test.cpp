// A file saved through the window is read by libtorrent's Python binding with the fields typed.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>

#include "tests/editor/editor_test_support.h"

namespace seedcraft::testing {
namespace {

// Prints what libtorrent reads from the file as one JSON object.
constexpr char kDescribeTorrent[] = R"(
import json, sys
import libtorrent as lt
data = open(sys.argv[1], 'rb').read()
meta = lt.bdecode(data)
info = lt.torrent_info(meta)
files = info.files()
print(json.dumps({
    # libtorrent shuffles the trackers of a tier; the file's own order is in the raw lists.
    'trackers': sorted(tracker.url for tracker in info.trackers()),
    'announce': meta.get(b'announce', b'').decode(),
    'announce_list': [[url.decode() for url in tier] for tier in meta.get(b'announce-list', [])],
    'comment': info.comment(),
    'creator': info.creator(),
    'creation_date': info.creation_date(),
    'publisher': meta.get(b'publisher', b'').decode(),
    'publisher_url': meta.get(b'publisher-url', b'').decode(),
    'name': info.name(),
    'private': info.priv(),
    'info_hash': str(info.info_hashes().v1),
    'piece_length': info.piece_length(),
    'num_pieces': info.num_pieces(),
    'files': [[files.file_path(i), files.file_size(i)] for i in range(files.num_files())],
}))
)";

// Runs the script in a separate Python process and waits for it to end. On failure the result is
// an empty object, whose missing keys read as empty strings, zeros and false.
QJsonObject DescribeWithLibtorrent(const std::string& path) {
  QProcess python;
  // After -c and the script, the path is the first extra argument, which the script sees as
  // sys.argv[1].
  python.start(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"), QString::fromLatin1(kDescribeTorrent), QString::fromStdString(path)});
  // A process that never started, one still running after 60 seconds and a script that raised an
  // exception all end up here.
  if (!python.waitForFinished(60000) || python.exitCode() != 0) {
    // ADD_FAILURE rather than a fatal assertion, because those return without a value and this
    // function has to return an object.
    ADD_FAILURE() << "libtorrent could not read " << path << ": "
                  << python.readAllStandardError().toStdString();
    return {};
  }
  // json.dumps escapes non-ASCII letters by default, so Cyrillic text arrives intact whatever the
  // encoding of Python's output.
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QJsonArray Strings(std::initializer_list<const char*> texts) {
  QJsonArray array;
  for (const char* text : texts) {
    array.append(QString::fromUtf8(text));
  }
  return array;
}

// Mirrors one [path, size] pair of the script's "files" list, so that whole arrays can be
// compared, order included.
QJsonArray FileEntry(const std::string& path, qint64 size) {
  return QJsonArray{QString::fromStdString(path), size};
}

TEST(LibtorrentReadsSaved, MultiFileTorrentWithEveryFieldEdited) {
  EditorHarness editor;
  const std::string path = editor.WriteTorrent("edited.torrent", SampleFolderTorrent());
  editor.Choose(path);
  // The empty line and the line of spaces must not become trackers: four lines go in and two
  // addresses are expected below.
  editor.SetTrackers(
      QStringLiteral("http://first.example/announce\n\n   \nudp://second.example:80"));
  editor.SetText("publisherEdit", QStringLiteral("Новый издатель"));
  editor.SetText("publisherUrlEdit", QStringLiteral("https://publisher.example/new"));
  editor.SetText("commentEdit", QStringLiteral("Исправленный комментарий"));
  editor.SetText("createdByEdit", QStringLiteral("Seedcraft editor"));
  editor.SetText("rootFolderEdit", QStringLiteral("Новое имя"));
  // The click toggles the box. The sample starts out private, so this clears the flag.
  editor.Find<QCheckBox>("privateCheck")->click();
  editor.PressSave();
  // Fatal, because after a failed save the file could still hold the old fields and the checks
  // below would only add noise.
  ASSERT_EQ(editor.Messages(),
            std::vector<std::string>{"information||Торрент файл успешно модифицирован."});

  const QJsonObject read = DescribeWithLibtorrent(path);
  // The script sorts these, so the expected addresses have to be listed in alphabetical order.
  EXPECT_EQ(read[QStringLiteral("trackers")].toArray(),
            Strings({"http://first.example/announce", "udp://second.example:80"}));
  EXPECT_EQ(read[QStringLiteral("announce")].toString(),
            QStringLiteral("http://first.example/announce"));
  // Both addresses are expected in a single tier, in the order typed, although the sample began
  // with two tiers of one address each.
  EXPECT_EQ(read[QStringLiteral("announce_list")].toArray(),
            QJsonArray{Strings({"http://first.example/announce", "udp://second.example:80"})});
  EXPECT_EQ(read[QStringLiteral("publisher")].toString(), QStringLiteral("Новый издатель"));
  EXPECT_EQ(read[QStringLiteral("publisher_url")].toString(),
            QStringLiteral("https://publisher.example/new"));
  EXPECT_EQ(read[QStringLiteral("comment")].toString(), QStringLiteral("Исправленный комментарий"));
  EXPECT_EQ(read[QStringLiteral("creator")].toString(), QStringLiteral("Seedcraft editor"));
  // Not edited above: the sample's date has to survive the save.
  EXPECT_EQ(read[QStringLiteral("creation_date")].toInteger(), 1700000000);
  EXPECT_EQ(read[QStringLiteral("name")].toString(), QStringLiteral("Новое имя"));
  EXPECT_FALSE(read[QStringLiteral("private")].toBool());
  // The name and the private flag belong to the info dictionary, so these edits change the hash.
  // The window must show the new one, as libtorrent computes it from the saved file.
  EXPECT_EQ(read[QStringLiteral("info_hash")].toString().toStdString(),
            editor.Text("infoHashEdit"));
  EXPECT_EQ(read[QStringLiteral("piece_length")].toInt(), 262144);
  // The files add up to 12416678 bytes: 47 full pieces of 262144 and a rest of 95910, which takes
  // one more.
  EXPECT_EQ(read[QStringLiteral("num_pieces")].toInt(), 48);
  // The root folder is stored once, as the torrent's name, and libtorrent puts it before each
  // path, so the rename shows in all three.
  const QJsonArray files = {FileEntry("Новое имя/readme.txt", 1000),
                            FileEntry("Новое имя/docs/guide.pdf", 70000),
                            FileEntry("Новое имя/media/season 1/episode.mkv", 12345678)};
  EXPECT_EQ(read[QStringLiteral("files")].toArray(), files);
}

TEST(LibtorrentReadsSaved, SingleFileTorrentMadePrivate) {
  EditorHarness editor;
  const std::string path = editor.WriteTorrent("single.torrent", SampleFileTorrent());
  editor.Choose(path);
  editor.SetTrackers(QStringLiteral("http://only.example/announce"));
  // The sample has a comment, so this checks that a text can be removed, not just replaced.
  editor.SetText("commentEdit", QString());
  // This sample is not private, so the same click sets the flag here.
  editor.Find<QCheckBox>("privateCheck")->click();
  editor.PressSave();
  ASSERT_EQ(editor.Messages(),
            std::vector<std::string>{"information||Торрент файл успешно модифицирован."});

  const QJsonObject read = DescribeWithLibtorrent(path);
  EXPECT_EQ(read[QStringLiteral("trackers")].toArray(), Strings({"http://only.example/announce"}));
  EXPECT_EQ(read[QStringLiteral("comment")].toString(), QString());
  EXPECT_TRUE(read[QStringLiteral("private")].toBool());
  EXPECT_EQ(read[QStringLiteral("name")].toString(), QStringLiteral("a.txt"));
  EXPECT_EQ(read[QStringLiteral("info_hash")].toString().toStdString(),
            editor.Text("infoHashEdit"));
  // Without a folder the path is the bare name, and the length is the sample's own.
  EXPECT_EQ(read[QStringLiteral("files")].toArray(), QJsonArray{FileEntry("a.txt", 40000)});
}

}  // namespace
}  // namespace seedcraft::testing
