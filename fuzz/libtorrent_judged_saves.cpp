#include "fuzz/libtorrent_judged_saves.h"

#include <libtorrent/bdecode.hpp>
#include <libtorrent/error_code.hpp>
#include <libtorrent/file_storage.hpp>
#include <libtorrent/torrent_info.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/bencode_reader.h"
#include "core/hex_text.h"
#include "core/torrent_info.h"
#include "core/torrent_loader.h"
#include "core/torrent_writer.h"
#include "core/unicode_text.h"
#include "editor/editor_presenter.h"
#include "editor/torrent_edits.h"
#include "fuzz/scratch_folder.h"

namespace seedcraft::fuzz {
namespace {

constexpr const char* kNewComment = "Изменено: d1:ae";
constexpr const char* kNewName = "Новое имя";

// What libtorrent sees of a torrent's info, and its hashes and comment.
struct LibtorrentView {
  lt::info_hash_t hashes;
  bool isPrivate = false;
  std::string comment;
  std::string name;
  int pieceLength = 0;
  std::vector<lt::sha1_hash> pieces;
  // Path, size, flags, symlink target and v2 root of each file.
  std::vector<std::tuple<std::string, std::int64_t, int, std::string, lt::sha256_hash>> files;

  // Equal apart from the hashes and the comment, which live outside what is compared.
  bool SameInfoAs(const LibtorrentView& other) const {
    return std::tie(isPrivate, name, pieceLength, pieces, files) ==
               std::tie(other.isPrivate, other.name, other.pieceLength, other.pieces,
                        other.files) &&
           hashes.has_v1() == other.hashes.has_v1() && hashes.has_v2() == other.hashes.has_v2();
  }
};

LibtorrentView ViewOf(const lt::torrent_info& info) {
  LibtorrentView view;
  view.hashes = info.info_hashes();
  view.isPrivate = info.priv();
  view.comment = info.comment();
  view.name = info.name();
  view.pieceLength = info.piece_length();
  if (view.hashes.has_v1()) {
    for (const lt::piece_index_t piece : info.piece_range()) {
      view.pieces.push_back(info.hash_for_piece(piece));
    }
  }
  const lt::file_storage& files = info.files();
  for (const lt::file_index_t file : files.file_range()) {
    const auto flags = files.file_flags(file);
    view.files.emplace_back(
        files.file_path(file), files.file_size(file), static_cast<int>(std::uint8_t(flags)),
        (flags & lt::file_storage::flag_symlink) ? files.symlink(file) : std::string(),
        view.hashes.has_v2() ? files.root(file) : lt::sha256_hash());
  }
  return view;
}

// The constructors that throw: the ones that take an error code leave it clear for some
// refusals (a file entry that is no dictionary) and give a half-read torrent.
std::optional<LibtorrentView> LibtorrentReads(const std::uint8_t* data, std::size_t size) {
  try {
    return ViewOf(lt::torrent_info({reinterpret_cast<const char*>(data), static_cast<long>(size)},
                                   lt::from_span));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::size_t DecimalDigits(std::size_t value) {
  std::size_t digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// The size `node` takes in bencode as everyone writes it: length prefixes without leading zeros.
// Integers are checked on their own: the same number of digits either way.
bool IsWellFormed(const lt::bdecode_node& node, std::size_t& size) {
  const lt::span<const char> raw = node.data_section();
  switch (node.type()) {
    case lt::bdecode_node::int_t: {
      std::string_view digits(raw.data() + 1, static_cast<std::size_t>(raw.size()) - 2);
      if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
      size = static_cast<std::size_t>(raw.size());
      return !digits.empty() && (digits == "0" || digits.front() != '0') &&
             std::string_view(raw.data(), 3) != "i-0";
    }
    case lt::bdecode_node::string_t:
      size = DecimalDigits(node.string_length()) + 1 + node.string_length();
      return size == static_cast<std::size_t>(raw.size());
    case lt::bdecode_node::list_t:
      size = 2;
      for (int i = 0; i < node.list_size(); ++i) {
        std::size_t item = 0;
        if (!IsWellFormed(node.list_at(i), item)) return false;
        size += item;
      }
      return size == static_cast<std::size_t>(raw.size());
    case lt::bdecode_node::dict_t:
      size = 2;
      for (int i = 0; i < node.dict_size(); ++i) {
        const auto [key, value] = node.dict_at(i);
        std::size_t item = 0;
        if (!IsWellFormed(value, item)) return false;
        size += DecimalDigits(key.size()) + 1 + key.size() + item;
      }
      return size == static_cast<std::size_t>(raw.size());
    default:
      return false;
  }
}

// Whether an "encoding" key anywhere (in any letter case, also in a list under it, as the lenient
// reader finds it) names texts that are not UTF-8.
bool NamesAnotherEncoding(const lt::bdecode_node& node, std::string_view key) {
  switch (node.type()) {
    case lt::bdecode_node::string_t: {
      const lt::string_view text = node.string_value();
      const std::string_view value(text.data(), text.size());
      return EqualsAsciiLowercase(key, "encoding") &&
             (EqualsAsciiLowercase(value, "ascii") || EqualsAsciiLowercase(value, "ansi") ||
              EqualsAsciiLowercase(value, "unicode"));
    }
    case lt::bdecode_node::list_t:
      for (int i = 0; i < node.list_size(); ++i) {
        if (NamesAnotherEncoding(node.list_at(i), key)) return true;
      }
      return false;
    case lt::bdecode_node::dict_t:
      for (int i = 0; i < node.dict_size(); ++i) {
        const auto [name, value] = node.dict_at(i);
        if (NamesAnotherEncoding(value, {name.data(), name.size()})) return true;
      }
      return false;
    default:
      return false;
  }
}

// The dictionaries that the lenient reading may take for an info dictionary, anywhere: those
// under an "info" key in any letter case, and a pair whose key is "files" right after one, which
// it reads as the "files" marker and a second value of the "info" key. It shows the hash of the
// last of them; clients read the first top-level one under "info".
int InfoDictionaries(const lt::bdecode_node& node) {
  int count = 0;
  if (node.type() == lt::bdecode_node::list_t) {
    for (int i = 0; i < node.list_size(); ++i) count += InfoDictionaries(node.list_at(i));
  } else if (node.type() == lt::bdecode_node::dict_t) {
    bool afterInfo = false;
    for (int i = 0; i < node.dict_size(); ++i) {
      const auto [name, value] = node.dict_at(i);
      const std::string_view key(name.data(), name.size());
      const bool info =
          value.type() == lt::bdecode_node::dict_t && EqualsAsciiLowercase(key, "info");
      if (info || (afterInfo && EqualsAsciiLowercase(key, "files"))) ++count;
      afterInfo = info;
      count += InfoDictionaries(value);
    }
  }
  return count;
}

int Depth(const lt::bdecode_node& node) {
  int deepest = 0;
  if (node.type() == lt::bdecode_node::list_t) {
    for (int i = 0; i < node.list_size(); ++i) deepest = std::max(deepest, Depth(node.list_at(i)));
  } else if (node.type() == lt::bdecode_node::dict_t) {
    for (int i = 0; i < node.dict_size(); ++i) {
      deepest = std::max(deepest, Depth(node.dict_at(i).second));
    }
  } else {
    return 0;
  }
  return deepest + 1;
}

// Whether a dictionary anywhere has a key that the lenient reading takes as empty (its first byte
// is a zero, where every text ends): it then reads the pairs after it out of step with libtorrent,
// and may find no info dictionary to keep.
bool HasKeyReadAsEmpty(const lt::bdecode_node& node) {
  switch (node.type()) {
    case lt::bdecode_node::list_t:
      for (int i = 0; i < node.list_size(); ++i) {
        if (HasKeyReadAsEmpty(node.list_at(i))) return true;
      }
      return false;
    case lt::bdecode_node::dict_t:
      for (int i = 0; i < node.dict_size(); ++i) {
        const auto [name, value] = node.dict_at_node(i);
        const lt::string_view key = name.string_value();
        if ((!key.empty() && key.front() == '\0') || HasKeyReadAsEmpty(value)) return true;
      }
      return false;
    default:
      return false;
  }
}

// The editor rebuilds the info dictionary on purpose where its texts are in another encoding or
// its bytes are not well-formed bencode, and may find none to keep where a key reads as empty.
bool RebuiltOnPurpose(const lt::bdecode_node& root, const TorrentInfo& record) {
  const lt::bdecode_node info = root.dict_find_dict("info");
  std::size_t infoSize = 0;
  return record.encoding != TextEncoding::Utf8 || NamesAnotherEncoding(root, {}) || !info ||
         !IsWellFormed(info, infoSize) || HasKeyReadAsEmpty(root);
}

// Whether a torrent of the info dictionary `info` alone loads. Where the lenient reading needed
// values from outside it, a save that keeps it would write a file that does not load, and so
// refuses.
bool LoadsAlone(std::string_view info) {
  std::string file = "d4:info" + std::string(info) + "e";
  const std::string path = ScratchFolder::OfThisRun().Put(
      "info-alone.torrent", reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  TorrentInfo alone;
  return LoadTorrent(path, alone);
}

std::string_view Bytes(const lt::span<const char> span) {
  return {span.data(), static_cast<std::size_t>(span.size())};
}

std::string Bencoded(std::string_view text) {
  return std::to_string(text.size()) + ":" + std::string(text);
}

// What an edit of the name or the private flag makes of the well-formed info dictionary `info`
// by the writer's rule, worked out from libtorrent's reading: every name key takes the new name,
// the "private" pairs go, and a pair that is new goes before the first key that sorts after it.
// The lenient reading may take the edited bytes otherwise than the loaded ones (a key it reads
// as empty puts it out of step); where they would not load, the save refuses them.
std::string EditedInfo(const lt::bdecode_node& info, const std::optional<std::string>& name,
                       std::optional<bool> isPrivate) {
  const auto isNameKey = [](std::string_view key) {
    return EqualsAsciiLowercase(key, "name") || EqualsAsciiLowercase(key, "name.utf-8");
  };
  std::optional<std::string> toInsert[2];  // in the order of their keys
  bool hasName = false;
  for (int i = 0; i < info.dict_size(); ++i) {
    const lt::string_view key = info.dict_at(i).first;
    hasName = hasName || isNameKey({key.data(), key.size()});
  }
  if (name && !hasName) toInsert[0] = "4:name" + Bencoded(*name);
  if (isPrivate && *isPrivate) toInsert[1] = std::string("7:privatei1e");
  const char* const insertedKeys[2] = {"name", "private"};
  std::string edited = "d";
  const auto insertBefore = [&](std::optional<std::string_view> key) {
    for (int k = 0; k < 2; ++k) {
      if (toInsert[k] && (!key || std::string_view(insertedKeys[k]) < *key)) {
        edited += *toInsert[k];
        toInsert[k].reset();
      }
    }
  };
  for (int i = 0; i < info.dict_size(); ++i) {
    const auto [keyNode, value] = info.dict_at_node(i);
    const std::string_view keyToken = Bytes(keyNode.data_section());
    const std::string_view key(keyNode.string_ptr(),
                               static_cast<std::size_t>(keyNode.string_length()));
    if (isPrivate && EqualsAsciiLowercase(key, "private")) continue;
    insertBefore(key);
    edited += keyToken;
    edited += name && isNameKey(key) ? Bencoded(*name) : std::string(Bytes(value.data_section()));
  }
  insertBefore(std::nullopt);
  return edited + "e";
}

void Fail(const char* save, const char* what) {
  std::fprintf(stderr, "saves judged by libtorrent: %s: %s\n", save, what);
  std::abort();
}

// The info dictionary that libtorrent reads in the file of `bytes`.
std::string InfoBytesOf(const std::string& bytes) {
  lt::error_code error;
  const lt::bdecode_node root = lt::bdecode(bytes, error);
  return std::string(Bytes(root.dict_find_dict("info").data_section()));
}

// Saves a copy of the loaded record with `edits` as the editor does, into memory; the view
// libtorrent takes of the file, or nothing when the save was refused (which is a fault only where
// it may not). Where `editedInfo` is given, the saved file must hold those bytes as its info
// dictionary.
std::optional<LibtorrentView> Save(const char* label, const TorrentInfo& loaded,
                                   const TorrentEdits& edits, bool mayRefuse,
                                   const std::optional<std::string>& editedInfo = {}) {
  TorrentInfo record = loaded;
  ApplyEdits(edits, record);
  std::string saved;
  if (!ComposeTorrent(record, saved)) {
    if (!mayRefuse) Fail(label, "the save was refused");
    return std::nullopt;
  }
  std::optional<LibtorrentView> view =
      LibtorrentReads(reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size());
  if (!view) Fail(label, "libtorrent refuses the saved file");
  if (editedInfo && InfoBytesOf(saved) != *editedInfo) Fail(label, "the info is not edited so");
  return view;
}

// libtorrent names a torrent whose name it cannot use after its info hash, which an edit of the
// info changes.
bool NamedAfterItsHash(const LibtorrentView& view) {
  const lt::sha1_hash best = view.hashes.get_best();
  return view.name == ToHex(reinterpret_cast<const std::uint8_t*>(best.data()), best.size());
}

// `view` with its root folder called `name`.
LibtorrentView Renamed(LibtorrentView view, const std::string& name) {
  const std::string old = view.name;
  for (auto& file : view.files) {
    std::string& path = std::get<0>(file);
    if (path == old) {
      path = name;
    } else if (path.compare(0, old.size() + 1, old + '/') == 0) {
      path = name + path.substr(old.size());
    }
  }
  view.name = name;
  return view;
}

}  // namespace

void CheckSavesJudgedByLibtorrent(const std::uint8_t* data, std::size_t size) {
  const std::optional<LibtorrentView> before = LibtorrentReads(data, size);
  if (!before) return;
  // libtorrent reads the first value of the file and ignores what follows it; the lenient reading
  // walks on to the end. Only where both read the same bytes do they read the same torrent.
  lt::error_code error;
  const lt::bdecode_node root =
      lt::bdecode({reinterpret_cast<const char*>(data), static_cast<long>(size)}, error);
  if (error || static_cast<std::size_t>(root.data_section().size()) != size) return;
  const std::string input = ScratchFolder::OfThisRun().Put("input.torrent", data, size);
  TorrentInfo record;
  if (!LoadTorrent(input, record)) return;
  // Two readers that see two torrents: no save could keep what libtorrent read. Beside other info
  // dictionaries, deeper than the walk goes (it then closes the info early) or after a key it
  // reads as empty, the hash shown may be another by design; the saves must still keep
  // libtorrent's.
  const lt::sha1_hash& v1 = before->hashes.v1;
  if (before->hashes.has_v1() && InfoDictionaries(root) == 1 && Depth(root) < kMaxDepth &&
      !HasKeyReadAsEmpty(root) &&
      record.infoHash != ToHex(reinterpret_cast<const std::uint8_t*>(v1.data()), v1.size())) {
    Fail("load", "we read another info dictionary than libtorrent");
  }
  const bool rebuilt = RebuiltOnPurpose(root, record);
  const lt::bdecode_node info = root.dict_find_dict("info");
  const bool mayRefuse = rebuilt || !LoadsAlone(Bytes(info.data_section()));
  const TorrentEdits untouched = EditorPresenter::UntouchedEdits(record);

  TorrentEdits withComment = untouched;
  withComment.comment = kNewComment;
  for (const auto& [label, edits] :
       {std::pair{"no edit", untouched}, std::pair{"comment", withComment}}) {
    const std::optional<LibtorrentView> after = Save(label, record, edits, mayRefuse);
    if (!after || rebuilt) continue;
    if (!(after->hashes == before->hashes)) Fail(label, "the info hashes changed");
    if (after->isPrivate != before->isPrivate) Fail(label, "the private flag changed");
    if (edits.comment != untouched.comment && after->comment != kNewComment) {
      Fail(label, "libtorrent does not see the new comment");
    }
  }

  // The check box as the window shows it, turned over.
  TorrentEdits turned = untouched;
  turned.isPrivate = !untouched.isPrivate;
  const std::string privateInfo = EditedInfo(info, std::nullopt, turned.isPrivate);
  if (const std::optional<LibtorrentView> after =
          Save("private", record, turned, rebuilt || !LoadsAlone(privateInfo),
               rebuilt ? std::nullopt : std::optional(privateInfo));
      after && !rebuilt) {
    LibtorrentView expected = NamedAfterItsHash(*before) ? Renamed(*before, after->name) : *before;
    expected.isPrivate = turned.isPrivate;
    if (!after->SameInfoAs(expected)) Fail("private", "more than the flag changed");
  }

  if (record.multiFile == 1) {
    TorrentEdits renamed = untouched;
    renamed.rootFolder = kNewName;
    // A folder's name only: where libtorrent reads a single file, the lenient reading's folder
    // is not renamed.
    const std::string renamedInfo = EditedInfo(info, kNewName, std::nullopt);
    const bool folder = info.dict_find_list("files").type() == lt::bdecode_node::list_t;
    if (const std::optional<LibtorrentView> after =
            Save("name", record, renamed, rebuilt || !folder || !LoadsAlone(renamedInfo),
                 rebuilt ? std::nullopt : std::optional(renamedInfo));
        after && !rebuilt && !after->SameInfoAs(Renamed(*before, kNewName))) {
      Fail("name", "more than the name changed");
    }
  }
}

}  // namespace seedcraft::fuzz
