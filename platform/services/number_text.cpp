#include "platform/services/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::services {

namespace {

// snprintf and strtod follow the C locale of the process; a program that switched it to a
// culture with a decimal comma would otherwise write "30,5".
std::string withPoint(std::string text) {
  for (char& c : text)
    if (c == ',') c = '.';
  return text;
}

template <class T, class Read>
std::string shortest(T value, int maxDigits, Read read) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char buffer[64];
  for (int digits = 1; digits <= maxDigits; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    if (read(buffer) == value) return withPoint(buffer);
  }
  std::snprintf(buffer, sizeof buffer, "%.*g", maxDigits, static_cast<double>(value));
  return withPoint(buffer);
}

}  // namespace

std::string shortestText(float value) {
  return shortest(value, 9, [](const char* text) { return std::strtof(text, nullptr); });
}

std::string shortestText(double value) {
  return shortest(value, 17, [](const char* text) { return std::strtod(text, nullptr); });
}

}  // namespace engine::services
