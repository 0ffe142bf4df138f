// Characters' numbers grow by what they beat. Level files allow numbers up to a billion
// (content/levels/README.md), so a long level of big enemies could carry a sum past an int;
// it then stays at the largest one instead of turning negative, which would read as dead.
#pragma once

#include <algorithm>
#include <limits>

namespace Game::Scripts::Character {

inline int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace Game::Scripts::Character
