// The camera area in one include: cameras, the screen, follow rigs and the camera brain.
#pragma once

#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/follow_rig.h"
#include "platform/camera/screen.h"

namespace engine {

class ComponentRegistry;

// Camera, FollowRig, CameraBrain.
void registerCameraComponents(ComponentRegistry& registry);

}  // namespace engine
