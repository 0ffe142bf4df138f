// Local date and time without a zone, and the fixed text form the save file keeps it in:
// "MM/dd/yyyy HH:mm:ss" (two-digit month and day, four-digit year, 24-hour clock), the same
// whatever the device's language, e.g. "03/15/2021 14:05:09".
//
// The current time comes from a clock that tests replace (setLocalClock), so no test depends
// on the wall clock.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Plumvane {

struct LocalDateTime {
  int year = 1;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;
  int second = 0;
  bool operator==(const LocalDateTime&) const = default;
};

LocalDateTime currentLocalDateTime();

// Installs a clock (null: the system's local time). Returns the previous one.
using LocalClock = std::function<LocalDateTime()>;
LocalClock setLocalClock(LocalClock clock);

std::string formatInvariantDateTime(const LocalDateTime& when);
// Exactly the form above, with a real calendar date (leap years counted) and a valid time;
// anything else is false and leaves *out unchanged.
[[nodiscard]] bool parseInvariantDateTime(std::string_view text, LocalDateTime* out);

}  // namespace Plumvane
