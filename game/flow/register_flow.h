// Registers the component types of the game flow (end of level, screens, settings, sounds).
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Game::Scripts::Flow {

void registerFlowComponents(engine::ComponentRegistry& registry);

}  // namespace Game::Scripts::Flow
