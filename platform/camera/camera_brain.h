// The camera brain: puts the camera it sits on where the live follow-camera rig says.
//
// It sits on the main camera's object. In every late step it first steps every active, enabled
// rig (follow_rig.h), then takes the live one: the highest priority; on a tie the one that
// became active most recently, then the one found first. The camera takes the live rig's pose.
// When the live rig changes, the camera blends from where it is to the new rig's pose, which
// may itself be moving, over `defaultBlend` seconds of game time along `blendCurve`. A change
// during a blend starts a new blend from the pose of that moment. The first rig the brain ever
// finds is cut to, as there is nothing to blend from. With no live rig the camera stays put.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace engine {

class FollowRig;

enum class BlendCurve {
  Cut = 0,        // jump at once
  EaseInOut = 1,  // slow, fast, slow: 3t^2 - 2t^3
  Linear = 2,
};

class CameraBrain : public Component {
  ENGINE_COMPONENT(CameraBrain)
 public:
  float defaultBlend = 2.f;  // seconds
  BlendCurve blendCurve = BlendCurve::EaseInOut;

  static void declareFields(FieldList<CameraBrain>& f);

  void onLateUpdate() override;

  FollowRig* liveRig() const { return live_.get(); }
  bool isBlending() const { return blending_; }
  // 0 when a blend starts, 1 when it is done (or when none runs); before the curve.
  float blendProgress() const;

  // The curve at linear progress t in 0..1.
  static float evaluate(BlendCurve curve, float t);

 private:
  Ref<FollowRig> live_;
  bool everLive_ = false;
  bool blending_ = false;
  // Game seconds summed frame by frame: double, so a 2 s blend at 60 frames a second ends on
  // its 120th frame and not one later from rounding.
  double blendElapsed_ = 0.0;
  double blendDuration_ = 0.0;
  Vec3 fromPosition_{};
  Quat fromRotation_{};
  std::uint64_t activationCounter_ = 0;
  // When each rig was last seen becoming active; a rig not seen in a step is forgotten.
  // (A short list: rigs are few, and a frame that keeps its rigs allocates nothing.)
  std::vector<std::pair<ComponentId, std::uint64_t>> activeSince_, seen_;
  std::vector<FollowRig*> rigs_;
};

}  // namespace engine
