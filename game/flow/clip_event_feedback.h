// ClipEventFeedback: sounds and haptics fired by the level's animation clip events.
//
// The animation controllers carry events at the moments a sound belongs to (a punch landing, a
// jump taking off). At its start this component listens to every animator below the level's
// root, and acts on events named by what they ask for:
//   "sfx:<clip>"        plays the effect of that clip name (say "sfx:hit");
//   "vibrate:<level>"   a vibration of that strength: flash, light, medium or heavy.
// Other event names are left to whoever else listens. Sound and vibration obey the player's
// settings (feedback.h). Animators made after its start are not heard.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace Game::Scripts::Flow {

class ClipEventFeedback : public engine::Component {
  ENGINE_COMPONENT(ClipEventFeedback)
 public:
  void onStart() override;

  // What an event of that name does; false when the name asks for nothing this understands.
  static bool Perform(const std::string& eventName);

  int Listening() const { return listening_; }

 private:
  int listening_ = 0;
};

}  // namespace Game::Scripts::Flow
