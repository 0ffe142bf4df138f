/*
 * Finds the rig on the component's own object once, at creation, and forwards later follower
 * changes to it.
 */
#include "game/objects/virtual_camera.h"

#include "platform/core/engine.h"

namespace Game::Scripts {

engine::Ref<VirtualCamera> VirtualCamera::_instance;

void VirtualCamera::onCreate() {
  _instance = this;
  // A rig added to the object after this is not picked up.
  _virtualCamera = object().get<engine::FollowRig>();
}

void VirtualCamera::ChangeFollower(engine::Transform* newFollower) {
  if (auto* rig = _virtualCamera.get()) rig->setFollow(newFollower);
}

void VirtualCamera::ChangeFollower(engine::Transform* newFollower, engine::Vec3 newRotation) {
  engine::FollowRig* rig = _virtualCamera.get();
  // With no rig the rotation is dropped, not kept for later.
  if (!rig) return;
  rig->setFollow(newFollower);
  rig->transform().setLocalEulerAngles(newRotation);
}

}  // namespace Game::Scripts
