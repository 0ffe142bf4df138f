/*
 * Each emitter whose ref still resolves is moved before it is stopped and played, so the restarted
 * effect starts from the new point.
 */
#include "game/feel/burst.h"

#include "platform/core/object.h"
#include "platform/particles/particle_system.h"

namespace Game::Scripts::Feel {

void BurstAt(const std::vector<engine::Ref<engine::particles::ParticleSystem>>& emitters, engine::Vec3 at) {
  for (const auto& ref : emitters)
    if (engine::particles::ParticleSystem* system = ref.get()) {
      system->object().transform().setPosition(at);
      system->stop();
      system->play();
    }
}

}  // namespace Game::Scripts::Feel
