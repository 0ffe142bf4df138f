/*
 * Supplies the current local time, from an installed clock or the system, and converts it to and
 * from one fixed 19-character text. Parsing checks the layout first, then the digits, then the
 * ranges, and writes the result last.
 */
#include "framework/data/local_time.h"

#include <cstdio>
#include <ctime>

namespace Plumvane {

namespace {
LocalClock& clock() {
  static LocalClock installed;
  return installed;
}

LocalDateTime systemNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  // The C library counts years from 1900 and months from 0: March 2021 arrives as 121 and 2 and
  // becomes 2021 and 3.
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

// The caller must make sure the text reaches at + count. *value is written only when every
// character is a digit: "09" gives 0, then 0 * 10 + 9 = 9.
bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int* value) {
  int v = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  *value = v;
  return true;
}

// The month must be 1 to 12, since it indexes the table. February has 29 days in 2000 and 2024,
// but 28 in 1900.
int daysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}
}  // namespace

LocalDateTime currentLocalDateTime() { return clock() ? clock()() : systemNow(); }

LocalClock setLocalClock(LocalClock next) {
  LocalClock previous = std::move(clock());
  clock() = std::move(next);
  return previous;
}

std::string formatInvariantDateTime(const LocalDateTime& w) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", w.month, w.day, w.year, w.hour, w.minute,
                w.second);
  return text;
}

bool parseInvariantDateTime(std::string_view text, LocalDateTime* out) {
  // MM/dd/yyyy HH:mm:ss
  if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
    return false;
  LocalDateTime w;
  if (!digitsAt(text, 0, 2, &w.month) || !digitsAt(text, 3, 2, &w.day) || !digitsAt(text, 6, 4, &w.year) ||
      !digitsAt(text, 11, 2, &w.hour) || !digitsAt(text, 14, 2, &w.minute) || !digitsAt(text, 17, 2, &w.second))
    return false;
  // The month is tested before daysInMonth uses it as an index; the order of these conditions
  // matters.
  if (w.year < 1 || w.month < 1 || w.month > 12 || w.day < 1 || w.day > daysInMonth(w.year, w.month)) return false;
  // Only upper limits are needed, because digits alone cannot give a negative number.
  if (w.hour > 23 || w.minute > 59 || w.second > 59) return false;
  *out = w;
  return true;
}

}  // namespace Plumvane
