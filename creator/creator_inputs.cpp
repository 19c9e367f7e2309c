/*
 * Converts a combo index, a block of typed text and a chosen path into job values, with free
 * functions that share no state and need no call order. Tracker text has its line breaks unified
 * first, then each line is cut out, cleaned and appended if anything is left.
 */
#include "creator/creator_inputs.h"

#include <new>

#include "core/platform/path.h"

namespace seedcraft {

std::int32_t PieceLengthForItem(int index) {
  if (index < 1 || index >= static_cast<int>(kPieceSizeItems.size())) {
    return 0;
  }
  // The last index, 10, gives 16384 << 9 = 8388608, well inside 32 bits.
  return std::int32_t{16384} << (index - 1);
}

namespace {

// CR becomes LF, then one left-to-right pass folds each pair of LFs into one: a Windows line
// break is one LF, and the empty lines left by longer runs are skipped by the caller.
std::string NormaliseLineBreaks(std::string_view text) {
  std::string unified(text);
  for (char& c : unified) {
    if (c == '\r') {
      c = '\n';
    }
  }
  std::string folded;
  folded.reserve(unified.size());
  for (std::size_t i = 0; i < unified.size(); ++i) {
    folded.push_back(unified[i]);
    if (unified[i] == '\n' && i + 1 < unified.size() && unified[i + 1] == '\n') {
      ++i;
    }
  }
  return folded;
}

std::string CleanTrackerLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  // A non-space character was found above, so the backward search cannot return npos here.
  line = line.substr(first, line.find_last_not_of(' ') - first + 1);
  std::string cleaned;
  cleaned.reserve(line.size());
  for (char c : line) {
    // A line holding only tabs passes the space check but comes out empty, so the caller skips it.
    if (c != '\t') {
      cleaned.push_back(c);
    }
  }
  return cleaned;
}

}  // namespace

bool SplitTrackerText(std::string_view text, std::vector<std::string>& announceList) {
  try {
    const std::string lines = NormaliseLineBreaks(text);
    std::size_t start = 0;
    while (start < lines.size()) {
      std::size_t end = lines.find('\n', start);
      if (end == std::string::npos) {
        end = lines.size();
      }
      std::string tracker = CleanTrackerLine(std::string_view(lines).substr(start, end - start));
      if (!tracker.empty()) {
        announceList.push_back(std::move(tracker));
      }
      // For the last line, end is the text's size, so start passes it and the loop stops.
      start = end + 1;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

std::string ApplyTorrentExtension(std::string path, bool torrentFilterSelected) {
  if (!torrentFilterSelected) {
    return path;
  }
  const std::size_t dot = path.rfind('.');
  // In "/a.b/name" the last dot belongs to the folder, so the name counts as having none.
  const bool hasDotInName = dot != std::string::npos && dot >= platform::NameStart(path);
  if (!hasDotInName || dot + 1 == path.size()) {
    path += ".torrent";
  }
  return path;
}

}  // namespace seedcraft
