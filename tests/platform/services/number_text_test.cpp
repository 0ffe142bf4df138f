/*
 * Checks that shortestText writes a number with the fewest digits that read back as the same
 * value, on fixed examples and on many pseudo-random floats. The argument's type matters: a float
 * needs fewer digits than the same value passed as a double.
 */
#include "platform/services/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <cstring>
#include <random>

namespace engine::services {
namespace {

TEST(NumberText, FloatsTakeTheFewestDigitsThatReadBack) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {45.f, "45"},          {30.5f, "30.5"},         {0.f, "0"},           {-2.25f, "-2.25"},
      {0.1f, "0.1"},         {60.5f, "60.5"},         {100.f, "100"},       {120.f, "120"},
      {123456.7f, "123456.7"}, {16777216.f, "16777216"}, {1e10f, "10000000000"}, {3.1415927f, "3.1415927"},
      {0.0001f, "0.0001"},   {1.5e-5f, "1.5e-05"},    {1e20f, "1e+20"},
  };
  // The layout is fixed as well as the digits: 0.0001 and 10000000000 are written out, while
  // 1.5e-05 and 1e+20 take an exponent.
  for (const auto& c : cases) EXPECT_EQ(shortestText(c.value), c.text) << c.value;
}

TEST(NumberText, DoublesKeepTheirOwnPrecision) {
  EXPECT_EQ(shortestText(0.1), "0.1");
  EXPECT_EQ(shortestText(45.0), "45");
  // The float 0.1f seen as a double is not 0.1: its text must say so.
  EXPECT_EQ(shortestText(static_cast<double>(0.1f)), "0.10000000149011612");
  EXPECT_EQ(shortestText(1.0 / 3.0), "0.3333333333333333");
}

TEST(NumberText, EveryFloatReadsBackExactlyAndNoShorterTextWould) {
  // The fixed seed lets a failing value come up again on the next run.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> ordinary(0.f, 1000.f);
  for (int i = 0; i < 20000; ++i) {
    // Any bit pattern (mostly very large or very small), and ordinary capping times.
    std::uint32_t bits = random();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (i % 2) value = ordinary(random);
    // Infinities and NaN have names instead of digits, and NaN would not even equal itself.
    if (!std::isfinite(value)) continue;
    std::string text = shortestText(value);
    ASSERT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
    // One significant digit fewer no longer reads back.
    std::string mantissa = text.substr(0, text.find('e'));
    std::string significant;
    for (char c : mantissa)
      if (c >= '0' && c <= '9') significant.push_back(c);
    // Zeros at either end only place the decimal point: 0.0001 and 100 both come down to "1",
    // which cannot be shortened.
    significant.erase(0, significant.find_first_not_of('0'));
    significant.erase(significant.find_last_not_of('0') + 1);
    if (significant.size() > 1) {
      char shorter[64];
      // The format prints one digit before the point, so a precision of size - 2 gives one digit
      // fewer in all. For 123456.7, seven digits give precision 5 and 1.23457e+05, which reads
      // back as 123457.
      std::snprintf(shorter, sizeof shorter, "%.*e", static_cast<int>(significant.size()) - 2, static_cast<double>(value));
      EXPECT_NE(std::strtof(shorter, nullptr), value) << text << " vs " << shorter;
    }
  }
}

TEST(NumberText, NonFiniteValuesHaveNames) {
  EXPECT_EQ(shortestText(std::numeric_limits<float>::infinity()), "Infinity");
  EXPECT_EQ(shortestText(-std::numeric_limits<double>::infinity()), "-Infinity");
  EXPECT_EQ(shortestText(std::numeric_limits<float>::quiet_NaN()), "NaN");
}

}  // namespace
}  // namespace engine::services
