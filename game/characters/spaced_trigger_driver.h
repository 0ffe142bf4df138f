// The shared mechanism of the two animation drivers (AnimatorCharacter, LvUpAnim): named
// animator triggers fired at least `delayTime` seconds of game time apart.
//
// A request to an idle driver fires inside the call. A request made while the driver pauses
// after a trigger waits for the end of the pause; of several such requests only the latest is
// fired, the others are dropped. A pause in which nothing was asked for ends the driver's task,
// so the next request fires at once again. The pause length is read once, at creation.
//
// Lifecycle: the driver owns one delayed task at a time, started on itself; the engine stops it
// with the driver's object. A task that the engine stopped (the object was deactivated during a
// pause) counts as no task, so the driver never stays stuck with a dead one.
// Failure: without an animator (none authored, none on the object) triggers are dropped quietly.
#pragma once

#include <string>

#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/core/tasks.h"

namespace Game::Scripts::Character {

class SpacedTriggerDriver : public engine::Component {
 public:
  // Authored: the animator that receives the triggers; the one on this object when empty.
  engine::Ref<engine::animation::Animator> animator;
  // Authored: the shortest spacing of two fired triggers, in seconds.
  float delayTime = 0.2f;

  template <class T>
  static void declareDriverFields(engine::FieldList<T>& f) {
    f.add("animator", &SpacedTriggerDriver::animator);
    f.add("delayTime", &SpacedTriggerDriver::delayTime);
  }

  void onCreate() override;

  // `trigger` must not be empty: "" is the marker of "nothing waiting".
  void SetTrigger(const std::string& trigger);

  // For tests and traces: what waits to be fired, and whether the task runs.
  const std::string& pendingTrigger() const { return _cache; }
  bool isRunning() const;

 private:
  // The driver must be usable before its own creation handler ran (a character may ask for a
  // trigger while it is being created): the first request sets it up as creation would.
  void SetUp();
  engine::Wait TriggerStep();

  std::string _cache;
  engine::TaskHandle _setTriggerTask;
  engine::WaitForSeconds _delayWait;
  bool _setUp = false;
};

}  // namespace Game::Scripts::Character
