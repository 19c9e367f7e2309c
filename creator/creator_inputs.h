#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How the creator window turns what the user typed and chose into the inputs of a job.
namespace seedcraft {

// The items of the piece-size box, in order; item i >= 1 stands for 16384 << (i - 1) bytes.
inline constexpr std::array<std::string_view, 11> kPieceSizeItems = {
    "Авто", "16 КБ", "32 КБ", "64 КБ", "128 КБ", "256 КБ", "512 КБ", "1 МБ", "2 МБ", "4 МБ", "8 МБ",
};

// The piece length for the selected item: 0 (chosen by the job) for "Авто", for no selection
// (-1) and for an index outside the items.
std::int32_t PieceLengthForItem(int index);

// Appends the trackers of a text typed one URL a line to `announceList`: any mix of CR and LF
// ends a line, spaces around a URL and tabs anywhere in it are dropped, empty lines are skipped.
// False when the list could not grow (no memory); the trackers read until then stay in it.
bool SplitTrackerText(std::string_view text, std::vector<std::string>& announceList);

// The path the output chooser keeps: with the .torrent filter selected, a name without an
// extension (nothing after a last dot in its last component) gets ".torrent" appended.
std::string ApplyTorrentExtension(std::string path, bool torrentFilterSelected);

}  // namespace seedcraft
