/*
 * Each operation passes SetTrigger a fixed string, which must match the animator's trigger name
 * exactly, spaces included, as in "Prepare Attack".
 */
#include "game/characters/animator_character.h"

#include "platform/log/log.h"

namespace Game::Scripts::Character {

void AnimatorCharacter::Idle() { SetTrigger("Idle"); }
void AnimatorCharacter::Walk() { SetTrigger("Walk"); }
void AnimatorCharacter::Run() { SetTrigger("Run"); }
void AnimatorCharacter::Die() { SetTrigger("Die"); }
void AnimatorCharacter::Attack() { SetTrigger("Attack"); }

void AnimatorCharacter::PrepareAttackBoss() {
  // The log line that follows tells only that the request was made; the spacing may hold the
  // trigger itself back.
  SetTrigger("Prepare Attack");
  engine::log::info("Prepare attack boss anim");
}

void AnimatorCharacter::Jump() {
  SetTrigger("Jump");
  engine::log::info("Da nhay");
}

void AnimatorCharacter::AttackBoss() {
  SetTrigger("Attack Boss");
  engine::log::info("attack boss");
}

void AnimatorCharacter::LastHit() { engine::log::info("Last Hit"); }
void AnimatorCharacter::GetDamage() { engine::log::info("todo get damaged"); }

}  // namespace Game::Scripts::Character
