// Shields: full-screen images that fade in to cover the screen and fade out again.
//
// `SceneShield` dims what lies beneath it; the scene manager shows one beneath the popups.
// `LoadingShield` is the loading screen: a shield with an icon that spins while it is shown.
// Every fade is a tween of the image's alpha only, from the alpha it has when the fade starts,
// with the tweening library's default easing; each Show or Hide kills the fade in progress (its
// completion never runs) and starts its own. A shield's object is inactive while it is hidden:
// Show activates it, the end of Hide's fade deactivates it.
//
// Show and Hide are not virtual: the loading screen's versions stand beside the shield's and call
// them first, and the manager holds each shield by its own type.
#pragma once

#include <functional>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"

namespace Plumvane {

class SceneShield : public engine::Component {
  ENGINE_COMPONENT(SceneShield)

 public:
  engine::Ref<engine::ui::Image> image;  // authored
  engine::TweenHandle tween;             // the fade started last

  template <class C>
  static void declareFields(engine::FieldList<C>& f) {
    f.add("image", &SceneShield::image);
  }

  static constexpr float FadeDuration = 0.5f;

  // Starts transparent black.
  void onCreate() override;

  void Show(float opacity = 0.8f, std::function<void()> onComplete = {});
  void Hide();

 private:
  void StopTween();
};

class LoadingShield : public SceneShield {
  ENGINE_COMPONENT(LoadingShield)

 public:
  engine::Ref<engine::ui::Image> icon;  // authored
  engine::TweenHandle rotateTween;      // the icon's endless spin, made at creation
  engine::TweenHandle iconTween;        // the icon's fade-out started by Hide

  template <class C>
  static void declareFields(engine::FieldList<C>& f) {
    SceneShield::declareFields(f);
    f.add("icon", &LoadingShield::icon);
  }

  // Takes the place of the shield's creation step: the loading screen keeps its authored colour.
  void onCreate() override;

  void Show(bool loadingAnimationEnabled = true, float opacity = 0.7f, std::function<void()> onComplete = {});
  void Hide();

 private:
  void StopIconTween();
};

}  // namespace Plumvane
