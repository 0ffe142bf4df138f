// Popup animations: the two kinds of motion a popup may hand its entry and exit to.
//
// Each ends every animation with exactly one report to the scene manager for its popup, which
// is what lets the manager end or continue the action in progress.
//
// PopupFlyingAnimation slides `target` between two local positions by its own per-frame step,
// driven by the smoothed frame time: on entry from `from` to `to`, fast at first and slowing
// (f = (1 - time/duration)^2 of the way back from `to`), on exit the same curve backwards. It is
// enabled while it moves and disables itself when it reports. Without a target, or with no
// duration, it reports at once.
//
// PopupPoppingAnimation scales its own transform with a tween: 0 to 1 with out-back easing on
// entry, 1 to 0 with in-back easing on exit; the report follows the tween's completion.
#pragma once

#include "framework/scenes/scene_base.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/math/vec.h"

namespace Plumvane {

class PopupFlyingAnimation : public PopupAnimation {
  ENGINE_COMPONENT(PopupFlyingAnimation)

 public:
  engine::ObjectRef target;  // authored: the object whose transform moves
  engine::Vec2 from{};       // authored: where an entry starts and an exit ends
  engine::Vec2 to{};         // authored: where an entry ends and an exit starts
  float duration = 0.5f;     // fixed, not authored
  float time = 0.f;
  float direction = 0.f;     // +1 entering, -1 leaving
  float targetTime = 0.f;

  static void declareFields(engine::FieldList<PopupFlyingAnimation>& f) {
    PopupAnimation::declareFields(f);
    f.add("target", &PopupFlyingAnimation::target);
    f.add("from", &PopupFlyingAnimation::from);
    f.add("to", &PopupFlyingAnimation::to);
  }

  void AnimateIn() override;
  void AnimateOut() override;
  void onUpdate() override;
};

class PopupPoppingAnimation : public PopupAnimation {
  ENGINE_COMPONENT(PopupPoppingAnimation)

 public:
  float duration = 0.3f;  // authored

  static void declareFields(engine::FieldList<PopupPoppingAnimation>& f) {
    PopupAnimation::declareFields(f);
    f.add("duration", &PopupPoppingAnimation::duration);
  }

  void AnimateIn() override;
  void AnimateOut() override;
};

}  // namespace Plumvane
