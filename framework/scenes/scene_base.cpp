/*
 * Starts the entry and exit of scene objects and passes the news of their end to the scene
 * manager, either at once or through a popup's animation component.
 */
#include "framework/scenes/scene_base.h"

#include "framework/scenes/scene_manager.h"

namespace Plumvane {

void SceneBase::AnimateIn() {
  if (auto* manager = SceneManager::Instance()) manager->OnSceneAnimatedIn(this);
}

void SceneBase::AnimateOut() {
  if (auto* manager = SceneManager::Instance()) manager->OnSceneAnimatedOut(this);
}

void Popup::AnimateIn() {
  if (PopupAnimation* a = animation.get()) {
    a->AnimateIn();
    // The animation component makes the report, so falling through here would report the same
    // entry twice.
    return;
  }
  if (auto* manager = SceneManager::Instance()) manager->OnSceneAnimatedIn(this);
}

void Popup::AnimateOut() {
  if (PopupAnimation* a = animation.get()) {
    a->AnimateOut();
    return;
  }
  if (auto* manager = SceneManager::Instance()) manager->OnSceneAnimatedOut(this);
}

void PopupAnimation::AnimateIn() { ReportAnimatedIn(); }

void PopupAnimation::AnimateOut() { ReportAnimatedOut(); }

void PopupAnimation::ReportAnimatedIn() {
  // The report names the popup being animated, not this component.
  if (auto* manager = SceneManager::Instance()) manager->OnSceneAnimatedIn(popup.get());
}

void PopupAnimation::ReportAnimatedOut() {
  if (auto* manager = SceneManager::Instance()) manager->OnSceneAnimatedOut(popup.get());
}

}  // namespace Plumvane
