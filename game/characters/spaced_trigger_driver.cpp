#include "game/characters/spaced_trigger_driver.h"

#include <cassert>

#include "platform/core/engine.h"

namespace Game::Scripts::Character {

void SpacedTriggerDriver::onCreate() { SetUp(); }

void SpacedTriggerDriver::SetUp() {
  if (_setUp) return;
  _setUp = true;
  _delayWait = engine::WaitForSeconds(delayTime);
  if (!animator) animator = object().get<engine::animation::Animator>();
}

bool SpacedTriggerDriver::isRunning() const { return _setTriggerTask && _setTriggerTask.isRunning(); }

void SpacedTriggerDriver::SetTrigger(const std::string& trigger) {
  assert(!trigger.empty() && "a trigger name must not be empty: \"\" marks that nothing waits");
  SetUp();
  _cache = trigger;
  if (_setTriggerTask && !_setTriggerTask.isRunning()) _setTriggerTask = {};
  if (_setTriggerTask) return;
  engine::Ref<SpacedTriggerDriver> self(this);
  // The first step runs inside start(); it may already end the task (it never does here, as
  // _cache is not empty), so the handle is kept only while the task lives.
  engine::TaskHandle task = engine().tasks().start(*this, [self]() -> engine::Wait {
    SpacedTriggerDriver* driver = self.get();
    return driver ? driver->TriggerStep() : engine::Wait::done();
  });
  if (task.isRunning()) _setTriggerTask = task;
}

engine::Wait SpacedTriggerDriver::TriggerStep() {
  if (_cache.empty()) {
    _setTriggerTask = {};
    return engine::Wait::done();
  }
  if (auto* a = animator.get()) a->setTrigger(_cache);
  _cache.clear();
  return _delayWait;
}

}  // namespace Game::Scripts::Character
