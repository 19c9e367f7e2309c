/*
 * Checks the conversion of Unix seconds to UTC calendar fields against a fixed table of known
 * dates.
 */
#include "core/platform/utc_time.h"

#include <gtest/gtest.h>

namespace seedcraft::platform {
namespace {

TEST(UtcTime, BreaksSecondsDownTheSameEverywhere) {
  struct Case {
    std::int64_t seconds;
    CalendarTime time;
  };
  // The year 2000 has a 29 February but 2100 has none, so 47541 whole days (4107542400 s) give 1
  // March; -1 must round down into the day before the epoch.
  const Case cases[] = {
      {0, {1970, 1, 1, 0, 0, 0}},
      {1316510044, {2011, 9, 20, 9, 14, 4}},
      {951782400, {2000, 2, 29, 0, 0, 0}},
      {4107542400, {2100, 3, 1, 0, 0, 0}},
      {2147483647, {2038, 1, 19, 3, 14, 7}},
      {-1, {1969, 12, 31, 23, 59, 59}},
      {-2147483648, {1901, 12, 13, 20, 45, 52}},
  };
  for (const Case& c : cases) {
    const CalendarTime t = UtcCalendarTime(c.seconds);
    EXPECT_EQ((std::array{t.year, t.month, t.day, t.hour, t.minute, t.second}),
              (std::array{c.time.year, c.time.month, c.time.day, c.time.hour, c.time.minute,
                          c.time.second}))
        << c.seconds;
  }
}

}  // namespace
}  // namespace seedcraft::platform
