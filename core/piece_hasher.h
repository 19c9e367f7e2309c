#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/content_scanner.h"

namespace seedcraft {

// Receives a status text (or the path of the file being hashed) and a percentage. Called on the
// creation job's worker thread.
using ProgressCallback = std::function<void(const std::string& text, float percent)>;

std::int64_t SumFileSizes(const std::vector<ScanEntry>& entries);

// Hashes the files of `entries`, read in list order as one stream cut into pieces of
// `pieceLength` bytes, into one 40-digit lowercase hexadecimal SHA-1 digest per piece.
// False on abort, on an unreadable file and on a file whose length differs from its entry.
bool HashPieces(std::int32_t pieceLength, const std::string& rootPrefix,
                const std::vector<ScanEntry>& entries, std::vector<std::string>& hashes,
                const ProgressCallback& progress, const AbortFlag& abortFlag);

}  // namespace seedcraft
