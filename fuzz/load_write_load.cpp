#include "fuzz/load_write_load.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/torrent_info.h"
#include "core/torrent_loader.h"
#include "core/torrent_writer.h"
#include "fuzz/expect.h"
#include "fuzz/scratch_folder.h"

namespace seedcraft::fuzz {
namespace {

// The loader refuses files of this size and above.
constexpr std::size_t kLoadableSizeLimit = 20'000'000;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> WithoutEmptyTexts(std::vector<std::string> texts) {
  texts.erase(std::remove(texts.begin(), texts.end(), std::string()), texts.end());
  return texts;
}

// The writer refuses a record whose name would be written empty.
bool HasEmptyName(const TorrentInfo& record) {
  return record.multiFile == 1 ? record.info.name.empty()
                               : record.info.files.front().path.front().empty();
}

// A rebuilt info dictionary leaves empty path components out of its lists; a last file that had
// only empty ones would come back without a path, which the loader refuses, so the writer
// refuses to write it.
bool LastFileHasOnlyEmptyComponents(const TorrentInfo& record) {
  return WithoutEmptyTexts(record.info.files.back().path).empty();
}

// The writer adds at most the "creation date" and "encoding" keys and the main tracker's place in
// the list; a file that grows past the loader's limit this way is refused.
bool MayGrowPastTheLimit(const TorrentInfo& record, std::size_t size) {
  return size + record.announce.size() + 64 >= kLoadableSizeLimit;
}

std::string_view Bytes(const LoadedFile& loaded, ByteRange range) {
  return {reinterpret_cast<const char*>(loaded.bytes.get()) + range.start,
          static_cast<std::size_t>(range.size)};
}

// The written file holds only top-level pairs that the loaded one held, once each, in the byte
// order of their keys.
void ExpectKeptPairsFromTheLoadedFile(const TorrentInfo& first, const TorrentInfo& second) {
  std::vector<std::string_view> loaded;
  for (const KeptPair& pair : first.loaded.keptPairs) {
    loaded.push_back(Bytes(first.loaded, pair.pair));
  }
  std::string_view previousKey;
  for (std::size_t i = 0; i < second.loaded.keptPairs.size(); ++i) {
    const KeptPair& pair = second.loaded.keptPairs[i];
    const std::string_view key = Bytes(second.loaded, pair.key);
    Expect(i == 0 || previousKey < key, "kept pairs are out of order or repeated");
    Expect(std::find(loaded.begin(), loaded.end(), Bytes(second.loaded, pair.pair)) !=
               loaded.end(),
           "a kept pair was not in the loaded file");
    previousKey = key;
  }
}

// What the writer drops or changes by design, and so what is not compared: the `encoding` code
// (every text is written in UTF-8 and says so), keys that neither a field nor a kept pair stands
// for, and the empty texts of the tracker list. Where the info dictionary was rebuilt, also the
// empty path components (a kept dictionary keeps them; a rebuilt one can give the same bytes, and
// so the same info hash, as the loaded one where the walk read an empty component from outside
// it). Everything else comes back as it was.
void ExpectSameApartFromDropped(const TorrentInfo& first, const TorrentInfo& second) {
  Expect(second.error == 0 && second.errorFile.empty(), "the reload left an error");
  Expect(second.encoding == TextEncoding::Utf8, "the written file is not read as UTF-8");
  Expect(second.infoHash.size() == 40, "the reload has no info hash");
  Expect(second.announce == first.announce, "announce changed");
  Expect(second.announceList == WithoutEmptyTexts(first.announceList), "announce-list changed");
  Expect(second.publisher == first.publisher, "publisher changed");
  Expect(second.publisherUrl == first.publisherUrl, "publisher-url changed");
  Expect(second.comment == first.comment, "comment changed");
  Expect(second.createdBy == first.createdBy, "created by changed");
  Expect(second.creationDate == first.creationDate, "creation date changed");
  Expect(second.multiFile == first.multiFile, "the layout changed");
  Expect(second.isPrivate == first.isPrivate, "private changed");
  Expect(second.info.name == first.info.name, "name changed");
  Expect(second.info.totalLength == first.info.totalLength, "total length changed");
  Expect(second.info.pieceLength == first.info.pieceLength, "piece length changed");
  Expect(second.info.files.size() == first.info.files.size(), "the file count changed");
  for (std::size_t i = 0; i < first.info.files.size(); ++i) {
    const TorrentFile& before = first.info.files[i];
    const TorrentFile& after = second.info.files[i];
    Expect(after.length == before.length, "a file length changed");
    Expect(after.path == before.path || after.path == WithoutEmptyTexts(before.path),
           "a file path changed");
  }
  Expect(second.info.pieces.size() == first.info.pieces.size(), "the piece count changed");
  for (std::size_t i = 0; i < first.info.pieces.size(); ++i) {
    Expect(second.info.pieces[i].bytes == first.info.pieces[i].bytes, "a piece hash changed");
    Expect(second.info.pieces[i].hex == first.info.pieces[i].hex, "a piece text changed");
  }
  ExpectKeptPairsFromTheLoadedFile(first, second);
}

}  // namespace

void CheckLoadWriteLoad(const std::uint8_t* data, std::size_t size) {
  const ScratchFolder& scratch = ScratchFolder::OfThisRun();
  const std::string input = scratch.Put("input.torrent", data, size);
  const std::string written = scratch.Path("written.torrent");

  TorrentInfo first;
  if (!LoadTorrent(input, first)) {
    return;
  }
  Expect(first.error == 0 && first.errorFile.empty(), "a successful load left an error");
  if (!WriteTorrent(written, first)) {
    Expect(HasEmptyName(first) || LastFileHasOnlyEmptyComponents(first) ||
               MayGrowPastTheLimit(first, size),
           "a loaded record was not written");
    return;
  }

  TorrentInfo second;
  Expect(LoadTorrent(written, second), "the written file does not load");
  ExpectSameApartFromDropped(first, second);

  // The written layout is a fixed point: the reloaded record is written as the same bytes. The
  // one exception: tracker URLs that were all empty are written as an empty tier, which loads as
  // no tracker list at all, so the reloaded record is written as the loaded one without them.
  std::string expected = ReadBytes(written);
  if (!first.announceList.empty() && WithoutEmptyTexts(first.announceList).empty()) {
    Expect(expected.find("13:announce-listllee") != std::string::npos,
           "no empty tier was written");
    TorrentInfo withoutTrackers = first;
    withoutTrackers.announceList.clear();
    const std::string plain = scratch.Path("plain.torrent");
    Expect(WriteTorrent(plain, withoutTrackers),
           "the loaded record without trackers was not written");
    expected = ReadBytes(plain);
  }
  const std::string again = scratch.Path("again.torrent");
  Expect(WriteTorrent(again, second), "the reloaded record was not written");
  Expect(ReadBytes(again) == expected, "writing the reloaded record changed bytes");
}

}  // namespace seedcraft::fuzz
