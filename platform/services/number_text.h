// Numbers as short texts: the fewest significant digits that read back as the same value.
//
// Used where a number becomes part of a name or a stored text that people read and that must
// mean exactly the number it came from: 45 gives "45", 30.5 gives "30.5", 0.1f gives "0.1"
// (not "0.100000001"). The decimal separator is always a point; exponents are written the C
// way ("1e+10"). Works the same with every standard library this code builds with (it does
// not rely on floating-point std::to_chars).
#pragma once

#include <string>

namespace engine::services {

std::string shortestText(float value);
std::string shortestText(double value);

}  // namespace engine::services
