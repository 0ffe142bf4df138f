// Registers every component type of the engine layer and installs its frame systems
// (physics, ...). Front-ends and tests call these once per engine.
#pragma once

namespace engine {

class ComponentRegistry;
class Engine;

void registerPlatformComponents(ComponentRegistry& registry);
void installPlatformSystems(Engine& engine);

}  // namespace engine
