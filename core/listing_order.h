#pragma once

#include <string>
#include <string_view>

// The order in which NTFS lists the names of a folder. It decides the file order of every folder
// torrent and so its info hash, so it is computed here from a table of the core's own, the same on
// every system and in every locale.
namespace seedcraft {

// The name as NTFS compares it: UTF-16 code units, each upper-cased by Unicode's simple mapping.
std::u16string ListingKey(std::string_view name);

// True when `a` comes before `b` in a folder listing. Names with equal keys (they differ only in
// case) fall back to their bytes, so that the order stays total on case-sensitive file systems.
bool ListsBefore(std::string_view a, std::string_view b);
// The same order for names whose keys are taken already, so that a large folder converts each
// name once rather than at every comparison.
bool ListsBefore(std::u16string_view keyA, std::string_view a, std::u16string_view keyB,
                 std::string_view b);

}  // namespace seedcraft
