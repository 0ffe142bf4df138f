// Animator: plays the states of a controller (animator_controller.h) on its object.
//
// setTrigger(name) moves to the trigger's state at once, starting it from time 0 (a trigger to
// the current state restarts it), and writes `ev:"trigger"` with `obj` (the object's path) and
// `name` to the trace. A name the controller does not know is traced the same way, recorded in
// unknownTriggers() and changes nothing. The controller is loaded at creation, or at the first
// trigger if that comes earlier (a driver may fire before the animator's creation handler ran);
// without a controller every trigger is unknown.
//
// Time runs in game seconds (times the state's and the animator's speed) in the per-frame step
// while the animator is enabled and its object active. As the state's time passes an event's
// time the event listeners are called with the event's name; a looping state fires its events
// on every loop, and a long frame fires every event it passed, in order. A non-looping state
// stops at its end, or moves on to its `next` state. The renderer reads the state, its clip and
// the time.
//
// Sleeping: a state whose time can change nothing but the time itself (a loop without events,
// or a non-looping state holding its last pose) leaves the per-frame step, owing it
// (Engine::WakeRule::owesUpdates): the readers of the time below settle it first, and a trigger,
// play, advance or speed change wakes it, so every read and every change sees the time as if it
// had run every frame, to the bit. Thousands of idle characters along a level then cost nothing
// a frame. Change the speed while it runs with setSpeed, never by writing `speed`.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace engine::animation {

class Animator : public Component {
  ENGINE_COMPONENT(Animator)

 public:
  using EventListener = std::function<void(const std::string& eventName)>;
  using ListenerId = std::uint64_t;

  std::string controllerPath;  // content-relative path of the controller file
  float speed = 1.f;

  static void declareFields(FieldList<Animator>& f) {
    f.add("controller", &Animator::controllerPath);
    f.add("speed", &Animator::speed);
  }

  void onCreate() override;
  void onUpdate() override;
  void onCatchUp(std::span<const float> deltaTimes) override;
  void setSpeed(float value);

  void setTrigger(std::string_view name);
  // Moves to a state by its name (no trace line); false when the state is unknown.
  bool play(std::string_view stateName);
  // Advances the current state by `seconds` of animator time; the per-frame step calls it.
  void advance(float seconds);

  bool hasController() const { return controller_ != nullptr; }
  const AnimatorController* controller() const { return controller_.get(); }
  // The current state, or none without a controller.
  const AnimatorState* state() const { return state_; }
  const std::string& stateName() const;
  const std::string& clipName() const;
  // Seconds into the current loop of the state.
  float stateTime() const {
    settle();
    return time_;
  }
  // stateTime / length, 0..1.
  float normalizedTime() const;
  // Whole loops completed since the state began.
  int loopCount() const {
    settle();
    return loops_;
  }
  const std::vector<std::string>& unknownTriggers() const { return unknown_; }

  ListenerId addEventListener(EventListener listener);
  void removeEventListener(ListenerId id);

 private:
  void ensureLoaded();
  void enter(const AnimatorState* state);
  // The clock's step, as the per-frame step and the catch-up run it.
  void run(float seconds);
  // Brings a sleeping clock up to now (the time and loops are what a reader sees, so a const
  // read may do it).
  void settle() const;
  // Wakes it before a change, paid up to now.
  void wakeForChange();
  void sleepIfIdle();
  // False when a listener moved the animator to another state.
  bool fireEvents(float from, float to, bool includeEnd);

  std::shared_ptr<const AnimatorController> controller_;
  bool loadTried_ = false;
  const AnimatorState* state_ = nullptr;
  float time_ = 0.f;
  int loops_ = 0;
  std::uint64_t entries_ = 0;  // counts state entries, to notice one made by a listener
  std::vector<std::string> unknown_;
  struct Listener {
    ListenerId id;
    EventListener fn;
  };
  std::vector<Listener> listeners_;
  ListenerId nextListener_ = 1;
};

}  // namespace engine::animation
