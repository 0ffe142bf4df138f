/*
 * Runs the level as a small state machine whose changes go through one exit, switch, trace and
 * enter sequence. The per-frame step acts on input while in Begin; the steps for Play and Complete
 * are empty, so leaving Play takes a ChangeState call from outside the class. Entering Play sets
 * the player moving, and entering Complete swaps the cameras.
 */
#include "game/level/level.h"

#include <stdexcept>

#include "game/characters/character_states.h"
#include "game/player/player.h"
#include "platform/core/engine.h"

namespace Game::Scripts::Level {

engine::Ref<Level> Level::_instance;

std::string_view Level::StateName(State state) {
  switch (state) {
    case State::Begin: return "Begin";
    case State::Play: return "Play";
    case State::Complete: return "Complete";
  }
  throw std::out_of_range("Level: state out of range");
}

void Level::onCreate() {
  InitLevel();
  // Returns at once, since _currentState already starts as Begin; the opening trace line comes
  // from InitLevel.
  ChangeState(State::Begin);
}

void Level::onDestroy() {
  // The check keeps a level destroyed late from clearing a newer one's registration.
  if (_instance.get() == this) _instance = {};
}

void Level::InitLevel() {
  _instance = this;
  _bossCam = engine().findWithTag("Boss Cam");
  _characterCam = engine().findWithTag("Character Cam");
  engine().trace().emit("level", {{"state", StateName(_currentState)}});
}

void Level::ChangeState(State newState) {
  if (newState == _currentState) return;
  ForceChangeState(newState);
}

// Has no same-state guard, so forcing the current state runs its exit and entry again. The exit
// must come before the assignment, because both dispatchers switch on _currentState.
void Level::ForceChangeState(State newState) {
  ExitOldState();
  _currentState = newState;
  engine().trace().emit("level", {{"state", StateName(_currentState)}});
  EnterNewState();
}

void Level::ChangeState(State newState, float delayTime) {
  engine::Ref<Level> self(this);
  // Captured by value in a mutable lambda, so the flag persists between the task's calls: the
  // first call waits, the second changes state. The same-state guard is therefore tested when the
  // delay ends.
  bool waited = false;
  engine().tasks().start(*this, [self, newState, delayTime, waited]() mutable -> engine::Wait {
    if (!waited) {
      waited = true;
      return engine::Wait::forSeconds(delayTime);
    }
    if (Level* level = self.get()) level->ChangeState(newState);
    return engine::Wait::done();
  });
}

void Level::onUpdate() { CurrentStateUpdate(); }

void Level::CurrentStateUpdate() {
  switch (_currentState) {
    case State::Begin: Begin(); return;
    case State::Play: Play(); return;
    case State::Complete: Complete(); return;
  }
  throw std::out_of_range("Level: state out of range");
}

void Level::Begin() {
  const engine::Input& in = engine().input();
  // Any touch present counts, even one that began in an earlier frame.
  if (in.pointerWentDown() || in.touchCount() > 0) ChangeState(State::Play);
}

void Level::ExitOldState() {
  switch (_currentState) {
    case State::Begin: ExitBeginState(); return;
    case State::Play: ExitPlayState(); return;
    case State::Complete: ExitCompleteState(); return;
  }
  throw std::out_of_range("Level: state out of range");
}

void Level::EnterNewState() {
  switch (_currentState) {
    case State::Begin: EnterBeginState(); return;
    case State::Play: EnterPlayState(); return;
    case State::Complete: EnterCompleteState(); return;
  }
  throw std::out_of_range("Level: state out of range");
}

void Level::EnterPlayState() {
  using Game::Scripts::Character::Player;
  if (Player* player = Player::Instance()) player->ChangeState(player->MoveState.get());
}

void Level::EnterCompleteState() {
  if (engine::Object* cam = _bossCam.get()) cam->setActive(true);
  if (engine::Object* cam = _characterCam.get()) cam->setActive(false);
}

}  // namespace Game::Scripts::Level
