// A follow-camera rig: a placement for the camera that follows a target.
//
// A rig is a component on an object of its own (the level's "Character Cam", "Boss Cam"). It
// keeps its own transform where the camera should be: at the follow target's position plus
// `offset`, approached with `damping`; turned to face `lookAt` when one is set, and otherwise
// keeping the rotation its transform has (authored, or set by code). With no follow target the
// rig stays where it is. The rig never moves the camera itself: the camera brain on the main
// camera takes the pose of the live rig (camera_brain.h), and it is the brain that steps the
// rigs in the late step, before it reads them, so the camera never lags a frame behind.
//
// offset: in world axes, or in the target's axes (turning with it) when offsetInTargetSpace.
// damping: seconds per world axis for the rig to close 99% of the gap to where it should be;
// 0 snaps. The approach is exponential, so it comes out the same at any frame rate. The first
// step after the rig gains a target snaps to it.
// priority: among active, enabled rigs the brain takes the highest.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace engine {

class FollowRig : public Component {
  ENGINE_COMPONENT(FollowRig)
 public:
  ObjectRef follow;  // the target followed; none: stay put
  ObjectRef lookAt;  // the target faced; none: keep the transform's rotation
  Vec3 offset{0.f, 5.f, -10.f};
  bool offsetInTargetSpace = false;
  Vec3 damping{1.f, 1.f, 1.f};
  int priority = 10;

  static void declareFields(FieldList<FollowRig>& f);

  Transform* followTarget() const { return follow.transform(); }
  // None stops the following; the rig stays where it is.
  void setFollow(Transform* target);
  void setLookAt(Transform* target);

  // One step of following, `dt` seconds of game time. Steps once per frame at most: a second
  // call in the same frame does nothing (two brains share their rigs).
  void step(float dt);

  // Where the camera goes when this rig is live: the rig's world pose.
  Vec3 posePosition() const;
  Quat poseRotation() const;

 private:
  ObjectId followed_{};             // the target the last step followed, to snap on a change
  std::uint64_t steppedFrame_ = ~std::uint64_t(0);  // engine frame of the last step
};

}  // namespace engine
