#include "platform/services/config_value.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace engine::services::remote_config {

namespace {

std::string trimmed(const std::string& text) {
  auto first = std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
  auto last = std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) { return std::isspace(c); }).base();
  return first < last ? std::string(first, last) : std::string();
}

// The whole (trimmed) text as a finite number.
bool readNumber(const std::string& text, double* out) {
  std::string t = trimmed(text);
  if (t.empty()) return false;
  // strtod also reads hexadecimal, "inf" and "nan"; the service reads decimal numbers only.
  for (char c : t)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

}  // namespace

std::string_view valueSourceName(ValueSource source) {
  switch (source) {
    case ValueSource::Static: return "static";
    case ValueSource::Default: return "default";
    case ValueSource::Remote: return "remote";
  }
  return "static";
}

double ConfigValue::DoubleValue() const {
  double v = 0.0;
  return readNumber(text_, &v) ? v : 0.0;
}

std::int64_t ConfigValue::LongValue() const {
  std::string t = trimmed(text_);
  // Whole numbers are read exactly (a double would lose digits beyond 2^53).
  if (!t.empty() && t.find_first_of(".eE") == std::string::npos) {
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    if (end == t.c_str() + t.size() && errno != ERANGE) return v;
    return 0;
  }
  double d = 0.0;
  if (!readNumber(t, &d)) return 0;
  d = std::trunc(d);
  // 2^63 itself is out of range; every double below it converts exactly.
  if (d >= 9223372036854775808.0 || d < -9223372036854775808.0) return 0;
  return static_cast<std::int64_t>(d);
}

bool ConfigValue::BooleanValue() const {
  std::string t = trimmed(text_);
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return t == "1" || t == "true" || t == "t" || t == "yes" || t == "y" || t == "on";
}

}  // namespace engine::services::remote_config
