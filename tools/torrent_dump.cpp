// torrent_dump FILE [--write OUT]: loads FILE and prints the record as one JSON object; with
// --write, writes the loaded record to OUT. Exit 0 on success, 1 when the load fails, 2 when the
// write fails, 64 for a wrong command line.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/platform/program_main.h"
#include "core/torrent_loader.h"
#include "core/torrent_writer.h"

namespace {

using nlohmann::json;
using seedcraft::TorrentInfo;

json ToJson(bool result, const TorrentInfo& record) {
  json files = json::array();
  for (const seedcraft::TorrentFile& file : record.info.files) {
    files.push_back({{"length", file.length}, {"path", file.path}});
  }
  json pieces = json::array();
  for (const seedcraft::PieceHash& piece : record.info.pieces) pieces.push_back(piece.hex.str());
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

}  // namespace

int ProgramMain(int argc, char** argv) {
  const bool plain = argc == 2;
  const bool withWrite = argc == 4 && std::strcmp(argv[2], "--write") == 0;
  if (!plain && !withWrite) {
    std::cerr << "usage: torrent_dump FILE [--write OUT]\n";
    return 64;
  }
  TorrentInfo record;
  const bool loaded = seedcraft::LoadTorrent(argv[1], record);
  // Texts come out of the loader as valid UTF-8; the replacement only guards the output.
  std::cout << ToJson(loaded, record).dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
  if (!loaded) return 1;
  if (withWrite && !seedcraft::WriteTorrent(argv[3], record)) return 2;
  return 0;
}
