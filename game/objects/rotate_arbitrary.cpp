/*
 * Adds speed times the smoothed frame time to the local Euler angles.
 */
#include "game/objects/rotate_arbitrary.h"

#include "platform/core/engine.h"

namespace Plumvane {

void RotateArbitrary::onUpdate() {
  const float dt = engine().time().smoothDeltaTime;
  transform().setLocalEulerAngles(transform().localEulerAngles() + speed * dt);
}

}  // namespace Plumvane
