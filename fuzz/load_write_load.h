#pragma once

#include <cstddef>
#include <cstdint>

namespace seedcraft::fuzz {

// Loads `data` as a .torrent file; when it loads, writes the record, loads the written file and
// aborts with a message when the two records differ in anything the writer keeps.
void CheckLoadWriteLoad(const std::uint8_t* data, std::size_t size);

}  // namespace seedcraft::fuzz
