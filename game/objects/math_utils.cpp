#include "game/objects/math_utils.h"

#include <cmath>

namespace Plumvane {

float MathUtils::Clamp360(float angle) {
  if (!std::isfinite(angle)) return angle;
  // One fmod stands for the repeated additions or subtractions: it gives the same result
  // (fmod is exact), and a huge angle, from which 360 cannot be taken in float, cannot hang.
  if (angle < 0.f) {
    angle = std::fmod(angle, 360.f);  // in (-360, 0]
    if (angle < 0.f) angle += 360.f;
    return angle == 0.f ? 0.f : angle;  // no negative zero
  }
  if (angle > 360.f) {
    angle = std::fmod(angle, 360.f);  // in [0, 360)
    if (angle == 0.f) angle = 360.f;  // whole turns stop at 360, as counting down does
  }
  return angle;
}

}  // namespace Plumvane
