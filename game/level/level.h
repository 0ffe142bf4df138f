// Level: the level's own state machine, Begin -> Play -> Complete.
//
//   Begin     the player stands in its begin state; the first press of the pointer in a frame,
//             or any touch on the screen, moves on to Play;
//   Play      the player runs (the level put it into its MoveState on entry);
//   Complete  the player reached the goal: the boss camera is activated, the running camera
//             deactivated. Nothing leaves Complete, and a death changes nothing here.
//
// Per-frame order: the level is made before the player in the level's scene, so that its
// per-frame step runs first. The press that starts the run then reaches the player's steering
// in the same frame: the drag anchor is the press point, as a person expects, rather than the
// left edge of the screen.
//
// A missing camera object (no "Boss Cam" or "Character Cam") or player is skipped: the level
// still changes state. Trace: `ev:"level"` {state} at creation and at every change.
#pragma once

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace Game::Scripts::Level {

class Level : public engine::Component {
  ENGINE_COMPONENT(Level)
 public:
  enum class State { Begin = 0, Play = 1, Complete = 2 };

  static Level* Instance() { return _instance.get(); }
  static std::string_view StateName(State state);

  void onCreate() override;
  void onUpdate() override;
  void onDestroy() override;

  void ChangeState(State newState);
  void ForceChangeState(State newState);
  // ChangeSateWithDelay: the guarded change, `delayTime` seconds of game time from now.
  void ChangeState(State newState, float delayTime);

  State CurrentState() const { return _currentState; }

 private:
  void InitLevel();
  void ExitOldState();
  void EnterNewState();
  void CurrentStateUpdate();
  void Begin();
  void Play() {}
  void Complete() {}
  void EnterBeginState() {}
  void EnterPlayState();
  void EnterCompleteState();
  void ExitBeginState() {}
  void ExitPlayState() {}
  void ExitCompleteState() {}

  State _currentState = State::Begin;
  engine::ObjectRef _bossCam;
  engine::ObjectRef _characterCam;

  static engine::Ref<Level> _instance;
};

}  // namespace Game::Scripts::Level
