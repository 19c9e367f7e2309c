#pragma once

#include <cstddef>
#include <cstdint>

namespace seedcraft::fuzz {

// Where libtorrent accepts `data`, we load it and both read the same bytes (libtorrent ignores
// what follows the first value), aborts unless we read the info dictionary that libtorrent reads
// (where it is the only one under an "info" key); then saves it as the editor saves it: without
// an edit, with a new comment, with the private flag turned over and (multi-file) with a new root
// folder name. Aborts with a message when a
// save is refused although its info dictionary would load on its own, when libtorrent refuses a
// saved file, when a save without edits or with a comment changes libtorrent's info hashes or
// private flag, or when a new name or flag changes more of what libtorrent sees of the info than
// that.
void CheckSavesJudgedByLibtorrent(const std::uint8_t* data, std::size_t size);

}  // namespace seedcraft::fuzz
