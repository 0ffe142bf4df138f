// AttackBossState: the player's boss fight, a character state with three sub-states.
//
//   Prepare     the player gets ready ("Prepare Attack"); a boss stronger than the player beats
//               it in a frame in which the screen is not held; holding the screen attacks.
//   Attack      the player strikes ("Attack Boss"): a stronger player takes a quarter of the
//               boss's number (integer division) and, once the boss is at 14 or below, deals
//               the finishing blow of 15 and hides the boss's label; 0.5 s of game time later
//               the fight is back in Prepare.
//   GetDamaged  the boss has beaten the player: "Die", the hint hidden, the lose screen 0.8 s
//               of real time later. Nothing leaves it.
//
// The fight starts in Prepare without running its entry. The boss is looked up again (the
// object tagged "Boss", its Enemy component) in every frame of the fight and in every entry.
//
// Choices of this game where the rules above say nothing:
//   - an attack on a boss whose number is equal to or higher than the player's is beaten back:
//     the boss plays "Attack" and the fight goes to GetDamaged, as when a stronger boss beats a
//     waiting player (equal numbers lose, as they do against enemies);
//   - without a boss (no object tagged "Boss" with an Enemy component) the fight plays the
//     player's animations and nothing else: no hit, no beating; the run stays undecided;
//   - a boss with no canvas left (a dead boss hit again) is hit all the same.
#pragma once

#include <string_view>

#include "game/characters/state.h"

namespace Game::Scripts::Character {

class Enemy;
class Player;

class AttackBossState : public CharacterState {
 public:
  enum class State { Prepare = 0, Attack = 1, GetDamaged = 2 };

  static constexpr int kFinishingBlowThreshold = 14;
  static constexpr int kFinishingBlow = 15;
  static constexpr double kReturnToPrepare = 0.5;  // game seconds after a hit
  static constexpr float kLoseScreenDelay = 0.8f;  // real seconds after the beating

  explicit AttackBossState(Player& owner);
  void Enter() override;
  void Exit() override {}
  void Update() override;
  std::string_view Name() const override { return "AttackBossState"; }

  State SubState() const { return m_CurrentState; }

 private:
  friend class Player;
  Player& player() const;
  static Enemy* FindBoss(const Player& player);

  void ChangeState(State newState);
  void ChangeState(State newState, float delayTime);
  void ExitOldState();
  void EnterNewState();
  void UpdateCurrentState(bool held);

  void EnterAttack();
  void EnterGetDamaged();

  State m_CurrentState = State::Prepare;
};

}  // namespace Game::Scripts::Character
