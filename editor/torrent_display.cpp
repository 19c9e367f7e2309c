/*
 * Turns values of a torrent record into the texts a window shows. Both list functions go through
 * JoinWith and differ just in the separator.
 */
#include "editor/torrent_display.h"

#include <cstddef>
#include <cstdio>

#include "core/platform/path.h"
#include "core/platform/utc_time.h"

namespace seedcraft {
namespace {

std::string JoinWith(const std::vector<std::string>& parts, char separator) {
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The separator goes between parts, with none at the end; an empty list and a list of one
    // empty string both give an empty text.
    if (i > 0) {
      joined += separator;
    }
    joined += parts[i];
  }
  return joined;
}

}  // namespace

std::string FormatCreationDate(std::int32_t creationDate) {
  // Times before 1970 show as all zeros, as they do where gmtime cannot break them down
  // (Windows).
  const platform::CalendarTime time =
      creationDate >= 0 ? platform::UtcCalendarTime(creationDate) : platform::CalendarTime{};
  // Day 5, month 3, 2021 at 9:07 gives "05.03.2021 09:07"; snprintf cuts off what would not fit.
  char text[40];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", time.day, time.month, time.year,
                time.hour, time.minute);
  return text;
}

std::string JoinTrackerLines(const std::vector<std::string>& announceList) {
  return JoinWith(announceList, '\n');
}

std::string JoinPathComponents(const std::vector<std::string>& components) {
  return JoinWith(components, platform::kPathSeparator);
}

}  // namespace seedcraft
