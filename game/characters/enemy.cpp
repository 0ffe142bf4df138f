/*
 * Creation sets the type before MoveState is entered, because that state picks its sub-state by
 * the type.
 */
#include "game/characters/enemy.h"

#include "game/characters/character_states.h"

namespace Game::Scripts::Character {

void Enemy::onCreate() {
  Type = CharacterType::Enemy;
  InitState();
  ChangeState(MoveState.get());
}

void Boss::onCreate() {
  Type = CharacterType::Boss;
  InitState();
  ChangeState(MoveState.get());
}

}  // namespace Game::Scripts::Character
