#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/content_scanner.h"
#include "core/sha1.h"

namespace seedcraft {

// Receives a status text (or the path of the file being hashed) and a percentage. Called on the
// creation job's worker thread.
using ProgressCallback = std::function<void(const std::string& text, float percent)>;

std::int64_t SumFileSizes(const std::vector<ScanEntry>& entries);

// Hashes the files of `entries`, read in list order as one stream cut into pieces of
// `pieceLength` bytes, into one raw SHA-1 digest per piece.
// False on abort, on an unreadable file and on a file whose length differs from its entry.
// Progress is reported on the calling thread, in piece order; the pieces are hashed on as many
// threads as ChooseHashingThreads gives for the content and the processors at hand.
bool HashPieces(std::int32_t pieceLength, const std::string& rootPrefix,
                const std::vector<ScanEntry>& entries, std::vector<Sha1Digest>& hashes,
                const ProgressCallback& progress, const AbortFlag& abortFlag);

// HashPieces on `threadCount` hashing threads besides the calling one; 0 hashes on the calling
// thread alone. The results are the same for every count.
bool HashPiecesOnThreads(int threadCount, std::int32_t pieceLength, const std::string& rootPrefix,
                         const std::vector<ScanEntry>& entries, std::vector<Sha1Digest>& hashes,
                         const ProgressCallback& progress, const AbortFlag& abortFlag);

// How many hashing threads pay for themselves: none for content that one thread hashes in a
// millisecond or two, otherwise one per processor (64 at most), one per piece, one per MiB,
// whichever is fewest.
int ChooseHashingThreads(std::int64_t totalSize, std::int32_t pieceLength, int processors);

}  // namespace seedcraft
