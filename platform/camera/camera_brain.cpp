/*
 * Picks one follow rig in each late step and writes its pose to the camera's transform, directly
 * or mixed with a stored start pose. A single pass over the rigs steps them, ranks them and
 * rebuilds the list of activation numbers; the winner is then compared with live_ to begin,
 * continue or end a blend. The pose is read last, after the winner has stepped.
 */
#include "platform/camera/camera_brain.h"

#include <algorithm>

#include "platform/camera/follow_rig.h"
#include "platform/core/engine.h"
#include "platform/core/field_traits.h"

namespace engine {

void CameraBrain::declareFields(FieldList<CameraBrain>& f) {
  f.add("defaultBlend", &CameraBrain::defaultBlend);
  f.add("blendCurve", &CameraBrain::blendCurve);
}

float CameraBrain::evaluate(BlendCurve curve, float t) {
  t = std::clamp(t, 0.f, 1.f);
  switch (curve) {
    case BlendCurve::Cut: return 1.f;
    case BlendCurve::Linear: return t;
    case BlendCurve::EaseInOut: break;
  }
  // Example: t = 0.25 gives 0.0625 * 2.5 = 0.156, and t = 0.5 gives 0.5.
  return t * t * (3.f - 2.f * t);
}

float CameraBrain::blendProgress() const {
  if (!blending_ || blendDuration_ <= 0.0) return 1.f;
  return std::clamp(static_cast<float>(blendElapsed_ / blendDuration_), 0.f, 1.f);
}

void CameraBrain::onLateUpdate() {
  const float dt = engine().time().deltaTime;

  // Step every live candidate first, so the pose read below is this frame's.
  ++activationCounter_;
  seen_.clear();
  FollowRig* best = nullptr;
  std::uint64_t bestSince = 0;
  engine().findAll<FollowRig>(rigs_);
  for (FollowRig* rig : rigs_) {
    if (!rig->enabled() || rig->isMarkedForDestruction()) continue;
    auto known = std::find_if(activeSince_.begin(), activeSince_.end(), [&](const auto& e) { return e.first == rig->id(); });
    // A rig missing from the last step's list gets this step's number, so switching it off for a
    // step and on again makes it the newest. Two rigs that are new in the same step tie, and the
    // first found wins.
    const std::uint64_t since = known != activeSince_.end() ? known->second : activationCounter_;
    if (std::none_of(seen_.begin(), seen_.end(), [&](const auto& e) { return e.first == rig->id(); }))
      seen_.emplace_back(rig->id(), since);
    rig->step(dt);
    if (!best || rig->priority > best->priority || (rig->priority == best->priority && since > bestSince)) {
      best = rig;
      bestSince = since;
    }
  }
  activeSince_.swap(seen_);

  if (!best) {
    live_ = Ref<FollowRig>();
    blending_ = false;
    return;
  }

  Transform& self = transform();
  if (best != live_.get()) {
    const bool cut = !everLive_ || blendCurve == BlendCurve::Cut || defaultBlend <= 0.f;
    blending_ = !cut;
    if (blending_) {
      // The frame of the change adds no time: progress is 0, so the camera holds its place for
      // this one step.
      blendElapsed_ = 0.0;
      blendDuration_ = defaultBlend;
      fromPosition_ = self.position();
      fromRotation_ = self.rotation();
    }
    live_ = Ref<FollowRig>(best);
    everLive_ = true;
  } else if (blending_) {
    blendElapsed_ += dt;
    // The small margin ends the blend even when the summed steps fall a hair short of the
    // duration.
    if (blendElapsed_ >= blendDuration_ - 1e-6) blending_ = false;
  }

  const Vec3 targetPosition = best->posePosition();
  const Quat targetRotation = best->poseRotation();
  if (blending_) {
    const float t = evaluate(blendCurve, blendProgress());
    self.setPosition(lerp(fromPosition_, targetPosition, t));
    self.setRotation(slerp(fromRotation_, targetRotation, t));
  } else {
    self.setPosition(targetPosition);
    self.setRotation(targetRotation);
  }
}

}  // namespace engine
