/*
 * Fades an image's alpha in or out through one shared tween handle, so the latest Show or Hide
 * decides the final state. The loading variant runs the base fade first, then fades its icon over
 * the same duration and restarts or pauses a spin tween built once at creation.
 */
#include "framework/scenes/scene_shield.h"

#include "platform/core/engine.h"
#include "platform/tween/tweens.h"

namespace Plumvane {

// ---------------------------------------------------------------- SceneShield

void SceneShield::onCreate() {
  if (auto* img = image.get()) img->setColor(engine::Color::clear());
}

void SceneShield::StopTween() {
  if (tween) tween.kill();
}

void SceneShield::Show(float opacity, std::function<void()> onComplete) {
  StopTween();
  object().setActive(true);
  auto* img = image.get();
  if (!img) {
    // No image to fade: the shield is shown as it is, and the caller still hears the end.
    tween = engine::TweenHandle();
    if (onComplete) onComplete();
    return;
  }
  tween = engine().tweens().fade(*img, {.to = opacity, .duration = FadeDuration});
  // Lost if another Show or Hide kills this fade before it ends.
  if (onComplete) tween.onComplete(std::move(onComplete));
}

void SceneShield::Hide() {
  StopTween();
  auto* img = image.get();
  if (!img) {
    tween = engine::TweenHandle();
    object().setActive(false);
    return;
  }
  tween = engine().tweens().fade(*img, {.to = 0.f, .duration = FadeDuration});
  // The object may be destroyed during the half-second fade, so the callback looks it up again
  // through the reference.
  engine::ObjectRef self(&object());
  tween.onComplete([self] {
    if (engine::Object* o = self.get()) o->setActive(false);
  });
}

// ---------------------------------------------------------------- LoadingShield

void LoadingShield::onCreate() {
  auto* ic = icon.get();
  if (!ic) return;
  // One linear turn per second, looping without end; it stays paused until Show restarts it.
  rotateTween = engine().tweens().rotate(ic->transform(), {.by = {0.f, 0.f, 360.f}, .duration = 1.f,
                                                          .ease = engine::Ease::Linear, .loops = -1});
  rotateTween.pause();
}

void LoadingShield::StopIconTween() {
  if (iconTween) iconTween.kill();
}

void LoadingShield::Show(bool loadingAnimationEnabled, float opacity, std::function<void()> onComplete) {
  SceneShield::Show(opacity, std::move(onComplete));
  auto* ic = icon.get();
  if (ic) ic->object().setActive(loadingAnimationEnabled);
  if (!loadingAnimationEnabled) return;
  rotateTween.restart();
  // Also drops the completion of an earlier Hide, which would otherwise pause the spin just
  // restarted.
  StopIconTween();
  // Not kept in iconTween: a Hide during this fade-in leaves it running beside the fade-out.
  if (ic) engine().tweens().fade(*ic, {.to = 1.f, .duration = FadeDuration});
}

void LoadingShield::Hide() {
  SceneShield::Hide();
  StopIconTween();
  auto* ic = icon.get();
  if (!ic) return;
  iconTween = engine().tweens().fade(*ic, {.to = 0.f, .duration = FadeDuration});
  // Captured by copy, so the callback does not need this component.
  engine::TweenHandle spin = rotateTween;
  iconTween.onComplete([spin] { spin.pause(); });
}

}  // namespace Plumvane
