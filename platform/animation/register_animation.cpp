/*
 * Adds the Animator component type to the registry it is given, nothing more.
 */
#include "platform/animation/register_animation.h"

#include "platform/animation/animator.h"
#include "platform/core/registry.h"

namespace engine {

void registerAnimationComponents(ComponentRegistry& registry) { registry.add<animation::Animator>(); }

}  // namespace engine
