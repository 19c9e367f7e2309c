/*
 * Builds .torrent files as byte strings by joining bencode tokens. Bytes writes the outer
 * dictionary and embeds what InfoBytes returns, while InfoHash digests a fresh InfoBytes, so the
 * two agree as long as no field changes between the calls. Nothing sorts the keys: the order of
 * the statements is the order in the file, and bencode requires it to ascend by raw bytes, so a
 * new key has to be added at its sorted place.
 */
#include "tests/editor/torrent_fixture.h"

#include "core/hex_text.h"
#include "core/platform/path.h"
#include "core/sha1.h"

namespace seedcraft::testing {

std::string NativePath(std::initializer_list<const char*> components) {
  std::string joined;
  for (const char* component : components) {
    if (!joined.empty()) {
      joined += platform::kPathSeparator;
    }
    joined += component;
  }
  return joined;
}

std::string BencodeString(const std::string& text) {
  // The prefix counts bytes, not letters: "Папка" takes 10 bytes in UTF-8 and becomes "10:Папка".
  return std::to_string(text.size()) + ":" + text;
}

std::string BencodeInteger(std::int64_t value) { return "i" + std::to_string(value) + "e"; }

std::int64_t TorrentFixture::PieceCount() const {
  std::int64_t total = 0;
  if (multiFile) {
    for (const File& file : files) {
      total += file.length;
    }
  } else if (!files.empty()) {
    total = files.front().length;
  }
  // Rounds up, so a partly filled last piece counts: 40000 bytes in pieces of 16384 give 56383 /
  // 16384 = 3. The piece length must not be zero.
  const std::int64_t count = (total + pieceLength - 1) / pieceLength;
  // Empty content would give 0 pieces, and with them an empty "pieces" string.
  return count < 1 ? 1 : count;
}

std::string TorrentFixture::InfoBytes() const {
  std::string info = "d";
  if (multiFile) {
    info += BencodeString("files") + "l";
    for (const File& file : files) {
      info +=
          "d" + BencodeString("length") + BencodeInteger(file.length) + BencodeString("path") + "l";
      for (const std::string& component : file.path) {
        info += BencodeString(component);
      }
      // The first "e" ends the path list, the second the file's dictionary.
      info += "ee";
    }
    info += "e";
  } else {
    info += BencodeString("length") + BencodeInteger(files.empty() ? 0 : files.front().length);
  }
  info += BencodeString("name") + BencodeString(name);
  // Comes before "pieces" because a space sorts before "s".
  info += BencodeString("piece length") + BencodeInteger(pieceLength);
  std::string pieces;
  for (std::int64_t piece = 0; piece < PieceCount(); ++piece) {
    // One SHA-1 digest is 20 bytes, so 48 pieces make a string of 960. The bytes are filler
    // letters, not hashes of any content.
    pieces += std::string(20, static_cast<char>('a' + piece % 26));
  }
  info += BencodeString("pieces") + BencodeString(pieces);
  if (isPrivate) {
    info += BencodeString("private") + BencodeInteger(1);
  }
  return info + "e";
}

std::string TorrentFixture::Bytes() const {
  std::string bytes = "d";
  if (!announce.empty()) {
    bytes += BencodeString("announce") + BencodeString(announce);
  }
  if (!announceTiers.empty()) {
    bytes += BencodeString("announce-list") + "l";
    for (const std::vector<std::string>& tier : announceTiers) {
      bytes += "l";
      for (const std::string& url : tier) {
        bytes += BencodeString(url);
      }
      bytes += "e";
    }
    bytes += "e";
  }
  if (!comment.empty()) {
    bytes += BencodeString("comment") + BencodeString(comment);
  }
  if (!createdBy.empty()) {
    bytes += BencodeString("created by") + BencodeString(createdBy);
  }
  // Tests for presence, not for zero, so a date of 0 is still written.
  if (creationDate) {
    bytes += BencodeString("creation date") + BencodeInteger(*creationDate);
  }
  bytes += BencodeString("info") + InfoBytes();
  if (!publisher.empty()) {
    bytes += BencodeString("publisher") + BencodeString(publisher);
  }
  if (!publisherUrl.empty()) {
    bytes += BencodeString("publisher-url") + BencodeString(publisherUrl);
  }
  return bytes + "e";
}

std::string TorrentFixture::InfoHash() const {
  const std::string info = InfoBytes();
  // Covers the info dictionary alone: changing the trackers or the comment leaves the hash as it
  // was.
  return ToHex(Sha1(info.data(), info.size()));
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
  torrent.files = {{1000, {"readme.txt"}},
                   {70000, {"docs", "guide.pdf"}},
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
  // The path stays empty because a single-file torrent keeps its file name in "name".
  torrent.files = {{40000, {}}};
  return torrent;
}

}  // namespace seedcraft::testing
