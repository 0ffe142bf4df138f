// Animator controllers: the authored states of an animated object and the triggers between them.
//
// A controller is a JSON file of the content (e.g. content/animation/character.json):
//
//   {
//     "default": "Idle",
//     "states": [
//       {"name": "Idle", "clip": "idle", "length": 1.0, "loop": true},
//       {"name": "Attack", "clip": "attack", "length": 0.4, "loop": false, "next": "Run",
//        "speed": 1.0, "events": [{"time": 0.1, "name": "swing"}]}
//     ],
//     "triggers": {"Attack": "Attack", "Run": "Run"}
//   }
//
// A trigger names the state it moves to. "clip" is what the renderer poses (defaults to the
// state's name), "length" is in seconds (> 0), "loop" defaults to false, "speed" to 1, and
// "next" names the state that follows a non-looping state when it ends (none: it holds its last
// pose). Events fire when the state's time passes their time (0 <= time <= length).
//
// Controllers are read once per path from the content folder (platform/content/content_files.h)
// and shared; a bad file gives an error naming the file and what is wrong, and no controller.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::animation {

struct ClipEvent {
  float time = 0.f;
  std::string name;
};

struct AnimatorState {
  std::string name;
  std::string clip;
  float length = 1.f;
  bool loop = false;
  float speed = 1.f;
  std::string next;
  std::vector<ClipEvent> events;  // sorted by time
};

struct AnimatorController {
  std::string path;
  std::vector<AnimatorState> states;
  std::map<std::string, std::string, std::less<>> triggers;  // trigger -> state name
  std::string defaultState;

  const AnimatorState* state(std::string_view name) const;
  // The state a trigger moves to, or none for an unknown trigger.
  const AnimatorState* triggerTarget(std::string_view trigger) const;
};

// Parses a controller's text; `path` is used in error messages.
[[nodiscard]] bool parseController(std::string_view json, const std::string& path, AnimatorController* out,
                                   std::string* error);

// The controller of a content path, read and parsed at the first request and shared after it.
// Failures are remembered too, so a bad file is reported once.
[[nodiscard]] std::shared_ptr<const AnimatorController> loadController(const std::string& path, std::string* error);
// Forgets every loaded controller (tests, content reloads).
void clearControllerCache();

}  // namespace engine::animation
