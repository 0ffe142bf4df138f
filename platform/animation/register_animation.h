// Registers the animation components with their content names: "Animator".
#pragma once

namespace engine {

class ComponentRegistry;

void registerAnimationComponents(ComponentRegistry& registry);

}  // namespace engine
