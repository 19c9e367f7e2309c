/*
 * Splits a count of seconds into UTC calendar fields by chrono arithmetic alone.
 */
#include "core/platform/utc_time.h"

#include <chrono>

namespace seedcraft::platform {

CalendarTime UtcCalendarTime(std::int64_t seconds) {
  using namespace std::chrono;
  const sys_seconds moment{std::chrono::seconds{seconds}};
  // Rounding down, not toward zero, keeps the time of day non-negative before 1970: -1 gives day
  // -1 and 86399 s, which is 1969-12-31 23:59:59.
  const sys_days day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss<std::chrono::seconds> time{moment - day};
  return {.year = static_cast<int>(date.year()),
          .month = static_cast<int>(static_cast<unsigned>(date.month())),
          .day = static_cast<int>(static_cast<unsigned>(date.day())),
          .hour = static_cast<int>(time.hours().count()),
          .minute = static_cast<int>(time.minutes().count()),
          .second = static_cast<int>(time.seconds().count())};
}

}  // namespace seedcraft::platform
