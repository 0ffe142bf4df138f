/*
 * Adds ParticleSystem to the registry passed in, which must already exist.
 */
#include "platform/particles/register_particles.h"

#include "platform/core/registry.h"
#include "platform/particles/particle_system.h"

namespace engine {

void registerParticleComponents(ComponentRegistry& registry) { registry.add<particles::ParticleSystem>(); }

}  // namespace engine
