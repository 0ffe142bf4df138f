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

// The fewest significant digits that read back, found in scientific form; then written in plain
// decimals unless the number is very large or very small (as the general number format does).
template <class T, class Read>
std::string shortest(T value, int maxDigits, Read read) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char scientific[64];
  int digits = 1;
  for (; digits <= maxDigits; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    if (read(withPoint(scientific).c_str()) == value) break;
  }
  if (digits > maxDigits) digits = maxDigits;
  // scientific is "[-]d.ddde[+-]xx": its digits and exponent make the plain form exactly, with
  // no digit beyond the ones found (printf's %f would write the value's binary expansion).
  std::string text = withPoint(scientific);
  std::size_t e = text.find('e');
  int exponent = std::atoi(text.c_str() + e + 1);
  if (exponent <= -5 || exponent >= 15) return text;
  bool negative = text[0] == '-';
  std::string mantissaDigits;
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] >= '0' && text[i] <= '9') mantissaDigits.push_back(text[i]);
  std::string plain;
  if (exponent < 0) {
    plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissaDigits;
  } else if (static_cast<std::size_t>(exponent) + 1 >= mantissaDigits.size()) {
    plain = mantissaDigits + std::string(static_cast<std::size_t>(exponent) + 1 - mantissaDigits.size(), '0');
  } else {
    plain = mantissaDigits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
            mantissaDigits.substr(static_cast<std::size_t>(exponent) + 1);
  }
  return negative ? "-" + plain : plain;
}

}  // namespace

std::string shortestText(float value) {
  return shortest(value, 9, [](const char* text) { return std::strtof(text, nullptr); });
}

std::string shortestText(double value) {
  return shortest(value, 17, [](const char* text) { return std::strtod(text, nullptr); });
}

}  // namespace engine::services
