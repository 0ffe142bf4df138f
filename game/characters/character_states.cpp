/*
 * Turns a character's state changes into animation requests and its frames into movement.
 * Character::ChangeState calls Exit on the old state and then Enter on the new one, while
 * Character::onUpdate runs Update on the current one. The states act through Owner, whose
 * animation driver may be absent, so a request is made only after checking for it.
 */
#include "game/characters/character_states.h"

#include <stdexcept>

#include "game/characters/animator_character.h"
#include "game/characters/character.h"
#include "platform/core/engine.h"

namespace Game::Scripts::Character {

// ---------------------------------------------------------------- MoveState

void MoveState::Enter() {
  switch (Owner.Type) {
    case Character::CharacterType::Player: ChangeState(State::Run); return;
    case Character::CharacterType::Boss: return;
    // The sub-state starts as Idle and Exit restores it, so the guard in ChangeState returns early
    // and an enemy's entry requests no trigger.
    case Character::CharacterType::Enemy: ChangeState(State::Idle); return;
  }
  throw std::out_of_range("MoveState: character type out of range");
}

// Without this reset, a player returning from an attack would still hold Run, and the guard would
// drop its new "Run" request.
void MoveState::Exit() { ChangeState(State::Idle); }

void MoveState::Update() { Owner.Move(); }

void MoveState::ChangeState(State newState) {
  if (newState == _currentState) return;
  ExitOldState();
  // Stored between the two calls because both read _currentState: the exit needs the old value,
  // the entry the new one.
  _currentState = newState;
  EnterNewState();
}

void MoveState::ExitOldState() {
  switch (_currentState) {
    case State::Idle:
    case State::Walk:
    case State::Run: return;  // no sub-state has an exit action
  }
  throw std::out_of_range("MoveState: sub-state out of range");
}

void MoveState::EnterNewState() {
  AnimatorCharacter* driver = Owner.Animator();
  switch (_currentState) {
    case State::Idle:
      if (driver) driver->Idle();
      return;
    case State::Walk:
      if (driver) driver->Walk();
      return;
    case State::Run:
      if (driver) driver->Run();
      return;
  }
  throw std::out_of_range("MoveState: sub-state out of range");
}

// ---------------------------------------------------------------- AttackState

void AttackState::Enter() {
  if (AnimatorCharacter* driver = Owner.Animator()) driver->Attack();
  if (Owner.Type == Character::CharacterType::Player) DelayEndAttack();
}

void AttackState::Update() { Owner.Move(); }

void AttackState::DelayEndAttack() {
  // Held as a Ref and looked up again after the wait, since the character may be gone by then.
  engine::Ref<Character> owner(&Owner);
  bool waited = false;
  Owner.engine().tasks().start(Owner, [owner, waited]() mutable -> engine::Wait {
    if (!waited) {
      waited = true;
      return engine::Wait::forSeconds(kEndAttackDelay);
    }
    // An attack just before the goal must not pull the player out of the fight there.
    if (Character* c = owner.get(); c && !c->InBossFight()) c->ChangeState(c->MoveState.get());
    return engine::Wait::done();
  });
}

// ---------------------------------------------------------------- DieState

void DieState::Enter() {
  Owner.HideText();
  if (AnimatorCharacter* driver = Owner.Animator()) driver->Die();
}

// ---------------------------------------------------------------- BeginGamePlayerState

void BeginGamePlayerState::Enter() {
  if (AnimatorCharacter* driver = Owner.Animator()) driver->Idle();
}

// StillWhenOwnerStands stays false for this state, so its owner does not sleep and the key keeps
// being polled.
void BeginGamePlayerState::Update() {
  if (Owner.engine().input().key(engine::Key::A)) Owner.ChangeState(Owner.MoveState.get());
}

}  // namespace Game::Scripts::Character
