/*
 * Runs the boss fight as a small state machine inside one character state. Update first turns a
 * held pointer into an attack, then lets UpdateCurrentState judge the sub-state this leaves, so a
 * stronger boss gets its blow in Prepare only when nothing is held. ChangeState runs exit,
 * assignment and entry in that order, and the exchange of blows happens inside the entry,
 * EnterAttack. A landed hit starts a timed task that brings the fight back to Prepare, from where
 * a pointer still held strikes again.
 */
#include "game/player/attack_boss_state.h"

#include <stdexcept>

#include "game/characters/animator_character.h"
#include "game/characters/enemy.h"
#include "game/player/player.h"
#include "platform/core/engine.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"

namespace Game::Scripts::Character {

AttackBossState::AttackBossState(Player& owner) : CharacterState(owner) {}

Player& AttackBossState::player() const { return static_cast<Player&>(Owner); }

Enemy* AttackBossState::FindBoss(const Player& player) {
  engine::Object* boss = player.engine().findWithTag("Boss");
  return boss ? boss->get<Enemy>() : nullptr;
}

void AttackBossState::Enter() {
  if (AnimatorCharacter* driver = Owner.Animator()) driver->Jump();
}

void AttackBossState::Update() {
  const bool held = Owner.engine().input().pointerHeld();
  if (held && m_CurrentState != State::GetDamaged) ChangeState(State::Attack);
  UpdateCurrentState(held);
}

void AttackBossState::UpdateCurrentState(bool held) {
  Enemy* boss = FindBoss(player());
  switch (m_CurrentState) {
    case State::Prepare:
      if (boss && boss->GetHp() > Owner.GetHp()) {
        ChangeState(State::GetDamaged);
        if (AnimatorCharacter* driver = boss->Animator()) driver->Attack();
      }
      if (held) ChangeState(State::Attack);
      return;
    case State::Attack:
      if (held) ChangeState(State::Attack);
      return;
    case State::GetDamaged:
      return;
  }
  throw std::out_of_range("AttackBossState: sub-state out of range");
}

// The new state is stored before its entry runs, so when EnterAttack changes on to GetDamaged that
// later choice stands.
void AttackBossState::ChangeState(State newState) {
  // A held pointer asks for Attack in every frame; this return keeps it from striking in every
  // frame.
  if (newState == m_CurrentState) return;
  ExitOldState();
  m_CurrentState = newState;
  EnterNewState();
}

void AttackBossState::ChangeState(State newState, float delayTime) {
  // DelayChangeState: a task on the player, so it ends with the player's object.
  engine::Ref<Player> owner(&player());
  bool waited = false;
  // The first call asks for the wait, the second makes the change. Only the Ref is held, not
  // `this`, so the fight is reached again through a player that still exists.
  Owner.engine().tasks().start(Owner, [owner, newState, delayTime, waited]() mutable -> engine::Wait {
    if (!waited) {
      waited = true;
      return engine::Wait::forSeconds(delayTime);
    }
    if (Player* p = owner.get(); p && p->BossFight()) p->BossFight()->ChangeState(newState);
    return engine::Wait::done();
  });
}

void AttackBossState::ExitOldState() {
  switch (m_CurrentState) {
    case State::Prepare:
    case State::Attack:
    case State::GetDamaged: return;  // no sub-state has an exit action
  }
  throw std::out_of_range("AttackBossState: sub-state out of range");
}

void AttackBossState::EnterNewState() {
  switch (m_CurrentState) {
    case State::Prepare:
      if (AnimatorCharacter* driver = Owner.Animator()) driver->PrepareAttackBoss();
      return;
    case State::Attack: EnterAttack(); return;
    case State::GetDamaged: EnterGetDamaged(); return;
  }
  throw std::out_of_range("AttackBossState: sub-state out of range");
}

void AttackBossState::EnterAttack() {
  Enemy* boss = FindBoss(player());
  if (AnimatorCharacter* driver = Owner.Animator()) driver->AttackBoss();
  if (Player* instance = Player::Instance()) instance->FXAttack();
  if (!boss) return;

  // A tie loses here although Prepare lets it wait: at 30 against 30 the boss strikes only once
  // the player does.
  if (Owner.GetHp() > boss->GetHp()) {
    // From a boss at 40, hits of 10, 7, 5 and 4 leave 14, and the blow of 15 follows in the same
    // attack. Quarters alone would stall at 3, where 3 / 4 is 0.
    boss->GetDamaged(boss->GetHp() / 4);
    if (boss->GetHp() <= kFinishingBlowThreshold) {
      boss->GetDamaged(kFinishingBlow);
      if (auto* canvas = boss->object().getInChildren<engine::ui::Canvas>()) canvas->setEnabled(false);
      if (boss->GetHp() <= 0) {
        if (Player* instance = Player::Instance()) {
          instance->FXStop();
          instance->TapFastOff();
        }
      }
    }
    ChangeState(State::Prepare, static_cast<float>(kReturnToPrepare));
    return;
  }
  // An equal or stronger boss beats the attack back.
  ChangeState(State::GetDamaged);
  if (AnimatorCharacter* driver = boss->Animator()) driver->Attack();
}

void AttackBossState::EnterGetDamaged() {
  if (AnimatorCharacter* driver = Owner.Animator()) driver->Die();
  if (Player* instance = Player::Instance()) instance->TapFastOff();
  engine::Ref<Player> instance(Player::Instance());
  Owner.engine().tweens().delayedCall(kLoseScreenDelay, [instance] {
    if (Player* p = instance.get()) p->OnLoseUI();
  });
}

}  // namespace Game::Scripts::Character
