#pragma once

#include <cstdint>

namespace seedcraft::platform {

struct CalendarTime {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// `seconds` since 1970-01-01 00:00:00 UTC as a UTC calendar date and time, the same on every
// system (the Gregorian calendar carried back before 1582, no leap seconds).
CalendarTime UtcCalendarTime(std::int64_t seconds);

}  // namespace seedcraft::platform
