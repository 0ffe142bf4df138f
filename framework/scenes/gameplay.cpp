/*
 * Records the newest gameplay screen, has the scene manager hide the loading screen and splash,
 * and keeps a state that ChangeState() moves.
 */
#include "framework/scenes/gameplay.h"

#include <stdexcept>
#include <string>

#include "framework/scenes/scene_manager.h"

namespace Plumvane {

engine::Ref<Gameplay> Gameplay::_instance;

namespace {
[[noreturn]] void outOfRange(Gameplay::State state) {
  throw std::out_of_range("Gameplay.State " + std::to_string(static_cast<int>(state)) + " is not a state");
}
void check(Gameplay::State state) {
  switch (state) {
    case Gameplay::State::Init:
    case Gameplay::State::Play:
    case Gameplay::State::Win:
    case Gameplay::State::Lose:
      return;
  }
  outOfRange(state);
}
}  // namespace

void Gameplay::onCreate() {
  // Set before Init(), so code reached from the hide calls already finds this instance.
  _instance = this;
  Init();
}

void Gameplay::Init() {
  if (SceneManager* manager = SceneManager::Instance()) {
    manager->HideLoading();
    manager->HideSplash();
  }
}

void Gameplay::ChangeState(State newState) {
  if (newState == _state) return;
  // Leaving checks the old value and entering the new one, so the assignment must stay between
  // them. An invalid new state is already stored when entering throws.
  ExitOldState();
  _state = newState;
  EnterNewState();
}

// No state carries behaviour of its own; the choices still refuse a value outside the states.
void Gameplay::ExitOldState() { check(_state); }
void Gameplay::EnterNewState() { check(_state); }
void Gameplay::onUpdate() { check(_state); }

}  // namespace Plumvane
