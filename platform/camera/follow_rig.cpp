/*
 * Moves a rig's own transform toward its follow target, then turns it toward its aim. step() does
 * the work once per engine frame, and followed_ remembers whether the last step had a target,
 * which decides between jumping and gliding. The pose getters only read the transform, so step()
 * must run first for them to give this frame's pose.
 */
#include "platform/camera/follow_rig.h"

#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/field_traits.h"

namespace engine {

namespace {

// The share of the gap closed in dt seconds when `seconds` close 99% of it.
float approach(float dt, float seconds) {
  if (seconds <= 0.f) return 1.f;
  // Example: seconds = 1 and dt = 0.5 leave 0.01^0.5 = 0.1 of the gap; two such steps leave 0.01,
  // the same as one step of 1.
  return 1.f - std::pow(0.01f, dt / seconds);
}

}  // namespace

void FollowRig::declareFields(FieldList<FollowRig>& f) {
  f.add("follow", &FollowRig::follow);
  f.add("lookAt", &FollowRig::lookAt);
  f.add("offset", &FollowRig::offset);
  f.add("offsetInTargetSpace", &FollowRig::offsetInTargetSpace);
  f.add("damping", &FollowRig::damping);
  f.add("priority", &FollowRig::priority);
}

void FollowRig::setFollow(Transform* target) { follow = target ? ObjectRef(&target->object()) : ObjectRef(); }

void FollowRig::setLookAt(Transform* target) { lookAt = target ? ObjectRef(&target->object()) : ObjectRef(); }

void FollowRig::step(float dt) {
  const std::uint64_t frame = engine().time().frameCount;
  if (steppedFrame_ == frame) return;
  steppedFrame_ = frame;

  Transform& self = transform();
  if (Transform* target = followTarget()) {
    Vec3 desired = target->position() + (offsetInTargetSpace ? target->rotation() * offset : offset);
    if (followed_.isNone()) {
      self.setPosition(desired);
    } else {
      Vec3 p = self.position();
      p.x += (desired.x - p.x) * approach(dt, damping.x);
      p.y += (desired.y - p.y) * approach(dt, damping.y);
      p.z += (desired.z - p.z) * approach(dt, damping.z);
      self.setPosition(p);
    }
    followed_ = follow.id();
  } else {
    followed_ = {};
  }

  if (Transform* aim = lookAt.transform()) {
    Vec3 toward = aim->position() - self.position();
    // The turn uses the position just set above. An aim within a millionth of a unit gives no
    // usable direction, so the old rotation stays.
    if (toward.lengthSquared() > 1e-12f) self.setRotation(Quat::lookRotation(toward));
  }
}

Vec3 FollowRig::posePosition() const { return transform().position(); }

Quat FollowRig::poseRotation() const { return transform().rotation(); }

}  // namespace engine
