// Scene objects: the components through which the scene manager shows a screen.
//
// Each engine scene that the manager handles carries one `SceneBase` component: a full-screen
// `Scene` or a `Popup` shown above the scenes. The manager opens, initialises, animates and closes
// them (scene_manager.h); a scene object ends its entry and its exit by reporting to the manager
// (`OnSceneAnimatedIn`, `OnSceneAnimatedOut`). Until that report arrives the manager starts no
// other action, so every override of AnimateIn/AnimateOut must report exactly once.
//
// The defaults report at once. A `Popup` may hand its animations to a `PopupAnimation` component
// (popup_animations.h holds the two concrete kinds), which reports when its motion has finished.
// Reports go to `SceneManager::Instance()`; with no manager (teardown) they are dropped.
#pragma once

#include <any>

#include "framework/scenes/scene_catalogue.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"

namespace Plumvane {

class PopupAnimation;

class SceneBase : public engine::Component {
  ENGINE_COMPONENT(SceneBase)

 public:
  // Authored: closing parks the object for reuse instead of destroying it.
  bool aliveAfterClose = false;

  template <class C>
  static void declareFields(engine::FieldList<C>& f) {
    f.add("aliveAfterClose", &SceneBase::aliveAfterClose);
  }

  bool AliveAfterClose() const { return aliveAfterClose; }
  // The identifier under which the manager opened or found the object.
  SceneID ID() const { return _id; }
  void SetID(SceneID id) { _id = id; }

  // Called by the manager with the open or reload request's data (empty when none was given).
  virtual void Init(const std::any& /*data*/) {}
  // Called by the manager when the back key went down and this is the top popup, or the top
  // scene with no popup open.
  virtual void OnBackButtonPressed() {}
  virtual void AnimateIn();
  virtual void AnimateOut();

 private:
  SceneID _id = SceneID::END;
};

// A full-screen scene; the manager lists it among the visible scenes.
class Scene : public SceneBase {
  ENGINE_COMPONENT(Scene)
};

// A popup above the scenes; the manager lists it among the visible popups.
class Popup : public SceneBase {
  ENGINE_COMPONENT(Popup)

 public:
  // Authored, may be absent; its `popup` refers back to this component.
  engine::Ref<PopupAnimation> animation;

  template <class C>
  static void declareFields(engine::FieldList<C>& f) {
    SceneBase::declareFields(f);
    f.add("animation", &Popup::animation);
  }

  void AnimateIn() override;
  void AnimateOut() override;
};

// The base of popup animations: reports each animation as finished at once.
class PopupAnimation : public engine::Component {
  ENGINE_COMPONENT(PopupAnimation)

 public:
  engine::Ref<Popup> popup;

  template <class C>
  static void declareFields(engine::FieldList<C>& f) {
    f.add("popup", &PopupAnimation::popup);
  }

  virtual void AnimateIn();
  virtual void AnimateOut();

 protected:
  void ReportAnimatedIn();
  void ReportAnimatedOut();
};

}  // namespace Plumvane
