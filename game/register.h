// Registers every component type of the game with its content name and authored fields.
// The front-ends call it once at start, after the engine layer's own registration.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Game {

void registerGameComponents(engine::ComponentRegistry& registry);

}  // namespace Game
