#include "fuzz/load_write_load.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/bencode_reader.h"
#include "core/bencode_tokenizer.h"
#include "core/canonical_bencode.h"
#include "core/hex_text.h"
#include "core/sha1.h"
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

// A rebuilt multi-file info dictionary leaves empty path components out of its lists; a file that
// had only empty ones would stand there without a path, which clients refuse, so the writer
// refuses to write it.
bool AFileHasOnlyEmptyComponents(const TorrentInfo& record) {
  return record.multiFile == 1 &&
         std::any_of(record.info.files.begin(), record.info.files.end(),
                     [](const TorrentFile& file) { return WithoutEmptyTexts(file.path).empty(); });
}

// A rebuilt info whose last piece would hold nothing is refused too: clients refuse it.
bool LastPieceHoldsNothing(const TorrentInfo& record) {
  const auto count = static_cast<std::int64_t>(record.info.pieces.size());
  return record.info.totalLength <= (count - 1) * std::int64_t{record.info.pieceLength};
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

// The loaded info dictionary, where a save writes it back as it stands.
std::string_view KeptInfo(const TorrentInfo& record) {
  const std::string_view info = Bytes(record.loaded, record.loaded.info);
  if (record.loaded.info.size == 0 || !IsWellFormedValue(info, kDecoderLevels)) return {};
  return info;
}

// A file of the kept info dictionary alone, followed by the loader's padding.
std::string AloneInAFile(std::string_view info) {
  std::string file = "d4:info" + std::string(info) + "e";
  file.append(kLoadPadding, '\0');
  return file;
}

// Whether a file of the kept info dictionary alone would load. The lenient reading may have
// taken files, lengths or hashes from outside the dictionary, which a save does not write; the
// keys that it writes beside the dictionary feed no field of it.
bool LoadsAlone(std::string_view info) {
  const std::string file = AloneInAFile(info);
  return WouldLoad(reinterpret_cast<const std::uint8_t*>(file.data()),
                   static_cast<std::int64_t>(file.size() - kLoadPadding));
}

// Whether the kept info dictionary holds keys of the top-level fields (the lenient reading
// applies a key wherever it stands): written beside it from the record, they are read from both
// places again.
bool FeedsTopLevelFields(std::string_view info) {
  const std::string file = AloneInAFile(info);
  TorrentInfo alone;
  DecodeTorrent(reinterpret_cast<const std::uint8_t*>(file.data()),
                static_cast<std::int64_t>(file.size() - kLoadPadding), alone);
  return !alone.announce.empty() || !alone.announceList.empty() || !alone.comment.empty() ||
         !alone.createdBy.empty() || !alone.publisher.empty() || !alone.publisherUrl.empty() ||
         alone.creationDate != 0;
}

std::string Sha1Hex(std::string_view bytes) {
  return ToHex(Sha1(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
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
    Expect(std::find(loaded.begin(), loaded.end(), Bytes(second.loaded, pair.pair)) != loaded.end(),
           "a kept pair was not in the loaded file");
    previousKey = key;
  }
}

// How many containers the well-formed `value` has open at its deepest.
int NestingOf(std::string_view value) {
  BencodeTokenizer tokens(value, BencodeForm::WellFormed, kDecoderLevels);
  BencodeToken token;
  int depth = 0;
  int deepest = 0;
  while (tokens.Next(token)) {
    if (token.type == BencodeToken::Type::List || token.type == BencodeToken::Type::Dictionary) {
      deepest = std::max(deepest, ++depth);
    } else if (token.type == BencodeToken::Type::End && --depth == 0) {
      break;
    }
  }
  return deepest;
}

// What the writer drops or changes by design, and so what is not compared: the `encoding` code
// (every text is written in UTF-8 and says so), keys that neither a field nor a kept pair stands
// for, and the empty texts of the tracker list. A kept info dictionary that holds keys of the
// top-level fields feeds them again, beside their values written from the record, so these are
// not compared then. A kept info dictionary comes back byte for byte,
// whatever the lenient reading applied to the record from outside it: its fields are those of
// the dictionary, and so not compared with the loaded record's. Where it was rebuilt from the
// fields, they come back as they were, apart from the empty path components it leaves out.
void ExpectSameApartFromDropped(const TorrentInfo& first, const TorrentInfo& second) {
  Expect(second.error == 0 && second.errorFile.empty(), "the reload left an error");
  Expect(second.encoding == TextEncoding::Utf8, "the written file is not read as UTF-8");
  Expect(second.infoHash.size() == 40, "the reload has no info hash");
  const std::string_view kept = KeptInfo(first);
  if (kept.empty() || !FeedsTopLevelFields(kept)) {
    Expect(second.announce == first.announce, "announce changed");
    Expect(second.announceList == WithoutEmptyTexts(first.announceList), "announce-list changed");
    Expect(second.publisher == first.publisher, "publisher changed");
    Expect(second.publisherUrl == first.publisherUrl, "publisher-url changed");
    Expect(second.comment == first.comment, "comment changed");
    Expect(second.createdBy == first.createdBy, "created by changed");
    Expect(second.creationDate == first.creationDate, "creation date changed");
  }
  ExpectKeptPairsFromTheLoadedFile(first, second);
  if (!kept.empty()) {
    Expect(Bytes(second.loaded, second.loaded.info) == kept, "the info dictionary changed");
    // Deeper than the walk goes, the walk closes the info early and hashes what it read of it.
    if (NestingOf(kept) + 1 < kMaxDepth) {
      Expect(second.infoHash == Sha1Hex(kept), "the info hash changed");
    }
    return;
  }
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
    Expect(second.info.pieces[i].hex() == first.info.pieces[i].hex(), "a piece text changed");
  }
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
    const std::string_view kept = KeptInfo(first);
    Expect(HasEmptyName(first) || MayGrowPastTheLimit(first, size) ||
               (kept.empty() ? AFileHasOnlyEmptyComponents(first) || LastPieceHoldsNothing(first)
                             : !LoadsAlone(kept)),
           "a loaded record was not written");
    return;
  }

  std::string composed;
  Expect(ComposeTorrent(first, composed) && composed == ReadBytes(written),
         "the save wrote other bytes than it composes");

  TorrentInfo second;
  Expect(LoadTorrent(written, second), "the written file does not load");
  ExpectSameApartFromDropped(first, second);

  // The written layout is a fixed point: the reloaded record is written as the same bytes, unless
  // the kept info dictionary feeds top-level fields again. The one other exception: tracker URLs
  // that were all empty are written as an empty tier, which loads as no tracker list at all, so
  // the reloaded record is written as the loaded one without them.
  const std::string_view kept = KeptInfo(first);
  if (!kept.empty() && FeedsTopLevelFields(kept)) {
    return;
  }
  std::string expected = ReadBytes(written);
  if (!first.announceList.empty() && WithoutEmptyTexts(first.announceList).empty()) {
    Expect(expected.find("13:announce-listllee") != std::string::npos, "no empty tier was written");
    TorrentInfo withoutTrackers = first;
    withoutTrackers.announceList.clear();
    Expect(ComposeTorrent(withoutTrackers, expected),
           "the loaded record without trackers was not composed");
  }
  std::string again;
  Expect(ComposeTorrent(second, again), "the reloaded record was not composed");
  Expect(again == expected, "writing the reloaded record changed bytes");
}

}  // namespace seedcraft::fuzz
