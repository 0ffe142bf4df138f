// BurstAt: plays a set of one-shot particle emitters from a point of the world (sparks where a
// hit lands, confetti over a fallen boss or before the camera on the win screen). Each emitter
// is moved there and started afresh, so a second burst while one still flies starts over.
// Emitters gone from the scene are skipped. Main thread only.
#pragma once

#include <vector>

#include "platform/core/refs.h"
#include "platform/math/vec.h"

namespace engine::particles {
class ParticleSystem;
}

namespace Game::Scripts::Feel {

void BurstAt(const std::vector<engine::Ref<engine::particles::ParticleSystem>>& emitters, engine::Vec3 at);

}  // namespace Game::Scripts::Feel
