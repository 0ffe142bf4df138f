/*
 * Adds the three camera component types to the registry it is given.
 */
#include "platform/camera/cameras.h"

#include "platform/core/registry.h"

namespace engine {

void registerCameraComponents(ComponentRegistry& registry) {
  registry.add<Camera>();
  registry.add<FollowRig>();
  registry.add<CameraBrain>();
}

}  // namespace engine
