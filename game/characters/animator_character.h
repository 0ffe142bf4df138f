// AnimatorCharacter: a character's animation driver. Every animation moment of a character has
// an operation here, turned into a named trigger on the character's animator, fired with the
// spacing of SpacedTriggerDriver. Some operations also write a debug line after the request.
//
// The driver must be set up before the character's creation asks for its first trigger (the
// player asks for "Idle" while it is made): scene files list the driver before the character,
// and a request that comes earlier still sets the driver up first.
#pragma once

#include "game/characters/spaced_trigger_driver.h"
#include "platform/core/component.h"

namespace Game::Scripts::Character {

class AnimatorCharacter : public SpacedTriggerDriver {
  ENGINE_COMPONENT(AnimatorCharacter)
 public:
  static void declareFields(engine::FieldList<AnimatorCharacter>& f) { declareDriverFields(f); }

  void Idle();
  void Walk();
  void Run();
  void Die();
  void Attack();
  void PrepareAttackBoss();
  void Jump();
  void AttackBoss();
  // Log only: no trigger, the waiting request is left as it is.
  void LastHit();
  void GetDamage();
};

}  // namespace Game::Scripts::Character
