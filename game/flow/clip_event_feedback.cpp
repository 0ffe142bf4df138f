/*
 * Turns animation event names into sound and vibration requests: the start hooks a listener on
 * each animator, and what they hear goes to the stateless Perform.
 */
#include "game/flow/clip_event_feedback.h"

#include <string_view>

#include "game/flow/feedback.h"
#include "game/flow/level_root.h"
#include "platform/animation/animator.h"
#include "platform/core/object.h"

namespace Game::Scripts::Flow {

namespace {
constexpr std::string_view kSound = "sfx:";
constexpr std::string_view kVibration = "vibrate:";
}  // namespace

void ClipEventFeedback::onStart() {
  engine::Ref<ClipEventFeedback> self(this);
  ForEachComponentBelow<engine::animation::Animator>(LevelRootOf(object()), [&](engine::animation::Animator& animator) {
    // The listener holds a Ref, so an event arriving after this component is gone does nothing.
    animator.addEventListener([self](const std::string& name) {
      if (self.get()) Perform(name);
    });
    ++listening_;
  });
}

bool ClipEventFeedback::Perform(const std::string& eventName) {
  const std::string_view name = eventName;
  // A bare "sfx:" names no clip and is refused, as is "vibrate:" with an unknown strength.
  if (name.substr(0, kSound.size()) == kSound && name.size() > kSound.size()) {
    PlayEffect(std::string(name.substr(kSound.size())));
    return true;
  }
  Haptic strength;
  if (name.substr(0, kVibration.size()) == kVibration && ParseHaptic(name.substr(kVibration.size()), &strength)) {
    Vibrate(strength);
    return true;
  }
  return false;
}

}  // namespace Game::Scripts::Flow
