// Gameplay: the scene object of the "Gameplay" engine scene, the screen that holds the level.
//
// It sits on the root of that engine scene, so the level and everything it needs live in its
// subtree, which the scene manager takes over. When created (before the manager has placed it)
// it registers itself as `Instance` — the one created last wins — and hides the loading screen
// and the splash. Its state machine carries no behaviour: the level runs the play itself.
#pragma once

#include <cstdint>

#include "framework/scenes/scene_base.h"
#include "platform/core/refs.h"

namespace Plumvane {

class Gameplay : public Scene {
  ENGINE_COMPONENT(Gameplay)

 public:
  enum class State : std::int32_t { Init = 0, Play = 1, Win = 2, Lose = 3 };

  static Gameplay* Instance() { return _instance.get(); }
  // Between runs in one process (new_run.h).
  static void ForgetInstance() { _instance = engine::Ref<Gameplay>(); }

  void onCreate() override;
  void onUpdate() override;

  void Play() { ChangeState(State::Play); }
  void Win() { ChangeState(State::Win); }
  void Lose() { ChangeState(State::Lose); }
  State CurrentState() const { return _state; }

  using Scene::Init;

 private:
  void Init();
  void ChangeState(State newState);
  void ExitOldState();
  void EnterNewState();

  State _state = State::Init;
  static engine::Ref<Gameplay> _instance;
};

}  // namespace Plumvane
