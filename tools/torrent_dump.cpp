// torrent_dump FILE: loads FILE and prints the record as one JSON object.
// torrent_dump FILE --write OUT [--comment TEXT] [--name TEXT] [--private 0|1]: loads FILE and
// saves it to OUT as the editor's Save does, with those fields edited as a user would edit them
// in the window; prints nothing when it succeeds.
// Exit 0 on success, 1 when the load fails, 2 when the save fails, 64 for a wrong command line.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/torrent_loader.h"
#include "editor/editor_presenter.h"
#include "editor/torrent_edits.h"
#include "tools/program_main.h"

namespace {

using nlohmann::json;
using seedcraft::TorrentInfo;

json ToJson(bool result, const TorrentInfo& record) {
  json files = json::array();
  for (const seedcraft::TorrentFile& file : record.info.files) {
    files.push_back({{"length", file.length}, {"path", file.path}});
  }
  json pieces = json::array();
  for (const seedcraft::PieceHash& piece : record.info.pieces) pieces.push_back(piece.hex().str());
  return {
      {"result", result ? 1 : 0},
      {"error", record.error},
      {"errorFile", record.errorFile},
      {"announce", record.announce},
      {"announceList", record.announceList},
      {"publisher", record.publisher},
      {"publisherUrl", record.publisherUrl},
      {"comment", record.comment},
      {"createdBy", record.createdBy},
      {"creationDate", record.creationDate},
      {"encoding", static_cast<int>(record.encoding)},
      {"infoHash", record.infoHash},
      {"multiFile", record.multiFile},
      {"isPrivate", record.isPrivate},
      {"info",
       {{"name", record.info.name},
        {"files", std::move(files)},
        {"totalLength", record.info.totalLength},
        {"pieceLength", record.info.pieceLength},
        {"pieces", std::move(pieces)}}},
  };
}

struct CommandLine {
  std::string file;
  std::optional<std::string> out;
  std::optional<std::string> comment;
  std::optional<std::string> name;
  std::optional<bool> isPrivate;
};

// Each option at most once; the edits only with --write, since there is nothing else they
// could change.
std::optional<CommandLine> ReadCommandLine(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  CommandLine line;
  line.file = argv[1];
  for (int i = 2; i < argc; i += 2) {
    if (i + 1 >= argc) return std::nullopt;
    const std::string_view option = argv[i];
    const std::string value = argv[i + 1];
    std::optional<std::string>* text = option == "--write"     ? &line.out
                                       : option == "--comment" ? &line.comment
                                       : option == "--name"    ? &line.name
                                                               : nullptr;
    if (text != nullptr) {
      if (text->has_value()) return std::nullopt;
      *text = value;
    } else if (option == "--private" && !line.isPrivate && (value == "0" || value == "1")) {
      line.isPrivate = value == "1";
    } else {
      return std::nullopt;
    }
  }
  if (!line.out && (line.comment || line.name || line.isPrivate)) return std::nullopt;
  return line;
}

}  // namespace

int ProgramMain(int argc, char** argv) {
  const std::optional<CommandLine> line = ReadCommandLine(argc, argv);
  if (!line) {
    std::cerr << "usage: torrent_dump FILE\n"
                 "       torrent_dump FILE --write OUT [--comment TEXT] [--name TEXT]"
                 " [--private 0|1]\n";
    return 64;
  }
  TorrentInfo record;
  const bool loaded = seedcraft::LoadTorrent(line->file, record);
  if (!line->out) {
    // Texts come out of the loader as valid UTF-8; the replacement only guards the output.
    std::cout << ToJson(loaded, record).dump(-1, ' ', false, json::error_handler_t::replace)
              << '\n';
    return loaded ? 0 : 1;
  }
  if (!loaded) {
    std::cerr << "torrent_dump: " << line->file << " does not load (error "
              << static_cast<int>(record.error) << ")\n";
    return 1;
  }
  // The controls as the window fills them from this record, then changed where asked.
  seedcraft::TorrentEdits edits = seedcraft::EditorPresenter::UntouchedEdits(record);
  if (line->comment) edits.comment = *line->comment;
  if (line->isPrivate) edits.isPrivate = *line->isPrivate;
  if (line->name) {
    if (record.multiFile != 1) {
      std::cerr << "torrent_dump: the name of a single-file torrent cannot be edited\n";
      return 2;
    }
    edits.rootFolder = *line->name;
  }
  if (!seedcraft::SaveEdits(*line->out, record, edits)) {
    std::cerr << "torrent_dump: " << *line->out << " was not saved\n";
    return 2;
  }
  return 0;
}
