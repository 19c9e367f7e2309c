#pragma once

#include <string>

#include "core/torrent_info.h"

namespace seedcraft {

// Writes `record` as a bencoded .torrent file at `path`. True only when the whole file was
// written, flushed and closed. A record loaded from a file keeps that file's info dictionary, and
// so its identity, byte for byte wherever it is well formed, whatever the lenient reading took
// into the record from outside it: an edit of the root folder name or the private flag (told from
// the values as loaded) changes that value in the dictionary and nothing else, and the other
// fields of the info section are not written. A dictionary that is not well formed, or whose
// texts read otherwise than as UTF-8, is written anew from the fields, with its pairs and its
// files' pairs that no field stands for, where their bytes are UTF-8. The top-level pairs that no
// field stands for are kept too; the rest is written from the fields. What is to be written is
// checked with the loader first: bytes that would not load are refused, as is a rebuilt folder
// with a file without a path, and the target is not touched. The file at `path` is replaced only
// by a complete new one, except where no file can be created beside it or it is no regular file
// (a FIFO, a device): then it is written in place, and a failure leaves it incomplete.
bool WriteTorrent(const std::string& path, TorrentInfo& record);

}  // namespace seedcraft
