// Angle helpers.
#pragma once

namespace Plumvane {

class MathUtils {
 public:
  // Folds an angle into 0..360 by whole turns: below 0 turns are added, above 360 taken away,
  // so 360 stays 360, 720 becomes 360 and -30 becomes 330. An infinite or NaN angle has no
  // place in that range and is returned as it came.
  static float Clamp360(float angle);
};

}  // namespace Plumvane
