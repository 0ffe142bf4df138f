// VirtualCamera: a holder for the follow-camera rig on its object, registered so that any code
// can change what the rig follows. The one created last is registered. Without a rig on the
// object, changing the follower does nothing.
#pragma once

#include "platform/camera/follow_rig.h"
#include "platform/core/component.h"
#include "platform/core/refs.h"
#include "platform/math/vec.h"

namespace Game::Scripts {

class VirtualCamera : public engine::Component {
  ENGINE_COMPONENT(VirtualCamera)
 public:
  static VirtualCamera* Instance() { return _instance.get(); }

  void onCreate() override;
  // A destroyed holder reads as none either way; the reference is dropped so that it cannot
  // name an object of a later engine.
  void onDestroy() override {
    if (_instance.get() == this) _instance = {};
  }

  // None makes the rig stop following.
  void ChangeFollower(engine::Transform* newFollower);
  // Also turns the rig to `newRotation` (local Euler degrees).
  void ChangeFollower(engine::Transform* newFollower, engine::Vec3 newRotation);

  engine::FollowRig* Rig() const { return _virtualCamera.get(); }

 private:
  engine::Ref<engine::FollowRig> _virtualCamera;
  static engine::Ref<VirtualCamera> _instance;
};

}  // namespace Game::Scripts
