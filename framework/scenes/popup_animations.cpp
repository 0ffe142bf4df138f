/*
 * Moves or scales a popup in and out and tells the scene manager when the motion is over. The
 * flying kind sets up its state in AnimateIn or AnimateOut and enables itself; onUpdate then does
 * the moving, and the sign of direction selects the report that ends it. The popping kind leaves
 * the stepping to the engine's tweens and reports from their completion callback.
 */
#include "framework/scenes/popup_animations.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/tween/tweens.h"

namespace Plumvane {

namespace {
engine::Vec3 flat(engine::Vec2 v) { return {v.x, v.y, 0.f}; }
}  // namespace

// ---------------------------------------------------------------- flying

void PopupFlyingAnimation::AnimateIn() {
  if (!target || duration <= 0.f) {
    ReportAnimatedIn();
    return;
  }
  transform().setLocalPosition(flat(from));
  time = 0.f;
  direction = 1.f;
  targetTime = duration;
  setEnabled(true);
}

void PopupFlyingAnimation::AnimateOut() {
  if (!target || duration <= 0.f) {
    ReportAnimatedOut();
    return;
  }
  transform().setLocalPosition(flat(to));
  time = duration;
  direction = -1.f;
  targetTime = 0.f;
  setEnabled(true);
}

void PopupFlyingAnimation::onUpdate() {
  engine::Object* moved = target.get();
  if (!moved) {
    // The target went away mid-motion: the animation still owes its one report.
    if (direction > 0.f) ReportAnimatedIn();
    if (direction < 0.f) ReportAnimatedOut();
    direction = 0.f;
    setEnabled(false);
    return;
  }
  time += engine().time().smoothDeltaTime * direction;
  // Multiplying by direction lets one test serve both ways: with duration 0.5, entering ends at
  // time 0.51 (0.51 > 0.5) and leaving at -0.01 (0.01 > 0).
  const bool ended = direction * time > targetTime;
  if (ended) time = targetTime;
  // At time 0.25 of 0.5, left is 0.5 and f is 0.25, so three quarters of the way to `to` is
  // covered.
  float left = 1.f - time / duration;
  float f = std::clamp(left * left, 0.f, 1.f);
  moved->transform().setLocalPosition(flat(to + (from - to) * f));
  if (!ended) return;
  if (direction > 0.f)
    ReportAnimatedIn();
  else
    ReportAnimatedOut();
  setEnabled(false);
}

// ---------------------------------------------------------------- popping

void PopupPoppingAnimation::AnimateIn() {
  transform().setLocalScale(engine::Vec3{0.f, 0.f, 0.f});
  engine::TweenHandle grow = engine().tweens().scale(transform(), {.to = engine::Vec3::one(), .duration = duration,
                                                                    .ease = engine::Ease::OutBack});
  // The callback tests this reference on completion, so a component that is gone by then makes no
  // report.
  engine::Ref<PopupPoppingAnimation> self(this);
  grow.onComplete([self] {
    if (auto* me = self.get()) me->ReportAnimatedIn();
  });
}

void PopupPoppingAnimation::AnimateOut() {
  transform().setLocalScale(engine::Vec3::one());
  engine::TweenHandle shrink = engine().tweens().scale(transform(), {.to = engine::Vec3{0.f, 0.f, 0.f},
                                                                      .duration = duration, .ease = engine::Ease::InBack});
  engine::Ref<PopupPoppingAnimation> self(this);
  shrink.onComplete([self] {
    if (auto* me = self.get()) me->ReportAnimatedOut();
  });
}

}  // namespace Plumvane
