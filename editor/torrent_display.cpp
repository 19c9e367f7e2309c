#include "editor/torrent_display.h"

#include <time.h>

#include <cstddef>
#include <cstdio>

#include "core/platform/files.h"

namespace seedcraft {
namespace {

std::string JoinWith(const std::vector<std::string>& parts, char separator) {
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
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
  // (Windows); gmtime_r here would give a 1969 date instead.
  int day = 0, month = 0, year = 0, hour = 0, minute = 0;
  const time_t seconds = creationDate;
  struct tm parts {};
  if (creationDate >= 0 && gmtime_r(&seconds, &parts) != nullptr) {
    day = parts.tm_mday;
    month = parts.tm_mon + 1;
    year = parts.tm_year + 1900;
    hour = parts.tm_hour;
    minute = parts.tm_min;
  }
  char text[40];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", day, month, year, hour, minute);
  return text;
}

std::string JoinTrackerLines(const std::vector<std::string>& announceList) {
  return JoinWith(announceList, '\n');
}

std::string JoinPathComponents(const std::vector<std::string>& components) {
  return JoinWith(components, platform::kPathSeparator);
}

}  // namespace seedcraft
