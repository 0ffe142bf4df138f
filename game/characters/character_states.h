// The states that characters share, and the player's first state.
//
//   MoveState    runs the owner's Move; on entry picks an animation sub-state by the owner's
//                type (player: Run, enemy: Idle, boss: none); on exit returns it to Idle.
//   AttackState  requests "Attack" and keeps moving; a player returns to MoveState 0.21 s of
//                game time later, whatever state it is in by then (the return is never
//                cancelled), unless the boss fight has begun meanwhile.
//   DieState     hides the owner's label and requests "Die".
//   WinState     does nothing; no transition enters it.
//   BeginGamePlayerState   requests "Idle"; holding the keyboard key A starts the run.
//   BossRagdoll  does nothing; nothing creates it.
#pragma once

#include <string_view>

#include "game/characters/state.h"

namespace Game::Scripts::Character {

class MoveState : public CharacterState {
 public:
  enum class State { Idle = 0, Walk = 1, Run = 2 };

  using CharacterState::CharacterState;
  void Enter() override;
  void Exit() override;
  void Update() override;
  std::string_view Name() const override { return "MoveState"; }
  bool StillWhenOwnerStands() const override { return true; }

  State SubState() const { return _currentState; }

 private:
  void ChangeState(State newState);
  void ExitOldState();
  void EnterNewState();

  State _currentState = State::Idle;
};

class AttackState : public CharacterState {
 public:
  // The return of a player to its MoveState after an attack.
  static constexpr double kEndAttackDelay = 0.21;

  using CharacterState::CharacterState;
  void Enter() override;
  void Exit() override {}
  void Update() override;
  std::string_view Name() const override { return "AttackState"; }
  bool StillWhenOwnerStands() const override { return true; }

 private:
  void DelayEndAttack();
};

class DieState : public CharacterState {
 public:
  using CharacterState::CharacterState;
  void Enter() override;
  void Exit() override {}
  void Update() override {}
  std::string_view Name() const override { return "DieState"; }
  bool StillWhenOwnerStands() const override { return true; }
};

class WinState : public CharacterState {
 public:
  using CharacterState::CharacterState;
  void Enter() override {}
  void Exit() override {}
  void Update() override {}
  std::string_view Name() const override { return "WinState"; }
  bool StillWhenOwnerStands() const override { return true; }
};

class BeginGamePlayerState : public CharacterState {
 public:
  using CharacterState::CharacterState;
  void Enter() override;
  void Exit() override {}
  void Update() override;
  std::string_view Name() const override { return "BeginGamePlayerState"; }
};

class BossRagdoll : public CharacterState {
 public:
  using CharacterState::CharacterState;
  void Enter() override {}
  void Exit() override {}
  void Update() override {}
  std::string_view Name() const override { return "BossRagdoll"; }
  bool StillWhenOwnerStands() const override { return true; }
};

}  // namespace Game::Scripts::Character
