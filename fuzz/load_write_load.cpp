#include "fuzz/load_write_load.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "core/torrent_info.h"
#include "core/torrent_loader.h"
#include "core/torrent_writer.h"

namespace seedcraft::fuzz {
namespace {

int CurrentProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<int>(::getpid());
#endif
}

// The loader refuses files of this size and above.
constexpr std::uintmax_t kLoadableSizeLimit = 20'000'000;

// A folder for the files of one run, on a memory file system where there is one: the writer
// syncs every file it writes, which a disk would make slow.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    // The process id makes the name fresh: only the run's own process uses the folder.
    path_ = base / ("seedcraft-fuzz-" + std::to_string(CurrentProcessId()));
    std::filesystem::remove_all(path_, error);
    if (!std::filesystem::create_directory(path_, error)) {
      std::fprintf(stderr, "cannot create %s\n", path_.string().c_str());
      std::abort();
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string Path(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

const ScratchFolder& Scratch() {
  static const ScratchFolder folder;
  return folder;
}

void Expect(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "load-write-load: %s\n", what);
    std::abort();
  }
}

void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Expect(out.good(), "the input could not be put into a file");
}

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

// Empty path components are left out of the written lists; a last file that had only empty ones
// comes back without a path, which the loader refuses.
bool LastFileHasOnlyEmptyComponents(const TorrentInfo& record) {
  return WithoutEmptyTexts(record.info.files.back().path).empty();
}

// What the writer drops by design, and so what is not compared: the info hash (computed again
// over the rebuilt info dictionary, which lost any key without a field and any re-encoded
// text), the `encoding` code (every text is written in UTF-8 and says so), keys without a
// field, and the empty texts of lists (tracker URLs, path components). Everything else comes
// back as it was.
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
    Expect(after.path == WithoutEmptyTexts(before.path), "a file path changed");
  }
  Expect(second.info.pieces.size() == first.info.pieces.size(), "the piece count changed");
  for (std::size_t i = 0; i < first.info.pieces.size(); ++i) {
    Expect(second.info.pieces[i].bytes == first.info.pieces[i].bytes, "a piece hash changed");
    Expect(second.info.pieces[i].hex == first.info.pieces[i].hex, "a piece text changed");
  }
}

}  // namespace

void CheckLoadWriteLoad(const std::uint8_t* data, std::size_t size) {
  const ScratchFolder& scratch = Scratch();
  const std::string input = scratch.Path("input.torrent");
  const std::string written = scratch.Path("written.torrent");
  WriteBytes(input, data, size);

  TorrentInfo first;
  if (!LoadTorrent(input, first)) {
    return;
  }
  Expect(first.error == 0 && first.errorFile.empty(), "a successful load left an error");
  if (!WriteTorrent(written, first)) {
    Expect(HasEmptyName(first), "a loaded record with a name was not written");
    return;
  }

  TorrentInfo second;
  if (!LoadTorrent(written, second)) {
    Expect(LastFileHasOnlyEmptyComponents(first) ||
               std::filesystem::file_size(written) >= kLoadableSizeLimit,
           "the written file does not load");
    return;
  }
  ExpectSameApartFromDropped(first, second);

  // The written layout is a fixed point: the reloaded record is written as the same bytes. The
  // one exception: tracker URLs that were all empty are written as an empty tier, which loads as
  // no tracker list at all.
  std::string expected = ReadBytes(written);
  if (!first.announceList.empty() && WithoutEmptyTexts(first.announceList).empty()) {
    const std::string emptyTier = "13:announce-listllee";
    Expect(expected.compare(1, emptyTier.size(), emptyTier) == 0, "no empty tier was written");
    expected.erase(1, emptyTier.size());
  }
  const std::string again = scratch.Path("again.torrent");
  Expect(WriteTorrent(again, second), "the reloaded record was not written");
  Expect(ReadBytes(again) == expected, "writing the reloaded record changed bytes");
}

}  // namespace seedcraft::fuzz
