// Registers the particle components with their content names: "ParticleSystem".
#pragma once

namespace engine {

class ComponentRegistry;

void registerParticleComponents(ComponentRegistry& registry);

}  // namespace engine
