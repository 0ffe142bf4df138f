// Numbers as short texts: the fewest significant digits that read back as the same value.
//
// Used where a number becomes part of a name or a stored text that people read and that must
// mean exactly the number it came from: 45 gives "45", 30.5 gives "30.5", 0.1f gives "0.1"
// (not "0.100000001"), 100 gives "100". The decimal separator is always a point. Numbers from
// 1e15 up, or below 1e-4, are written with an exponent, the C way ("1e+20", "1.5e-05"). Works the same with every standard library this code builds with (it does
// not rely on floating-point std::to_chars).
#pragma once

#include <string>

namespace engine::services {

std::string shortestText(float value);
std::string shortestText(double value);

}  // namespace engine::services
