// Enemy and Boss: the characters that stand on the track and at its end. Both enter their
// MoveState when created and never move; GetDamaged lowers the number without a bound (a
// negative damage raises it), and the death that may follow comes from the any-state check
// of the next frame. The boss that the player fights is the object tagged "Boss" with an
// Enemy component; Boss differs only in its type, with which MoveState selects no sub-state.
#pragma once

#include "game/characters/character.h"

namespace Game::Scripts::Character {

class Enemy : public Character {
  ENGINE_COMPONENT(Enemy)
 public:
  static void declareFields(engine::FieldList<Enemy>& f) { declareCharacterFields(f); }

  void onCreate() override;
  void GetDamaged(int damage) override { SetHp(currentHp - damage); }
  void Move() override {}
  bool Stands() const override { return true; }
};

class Boss : public Character {
  ENGINE_COMPONENT(Boss)
 public:
  static void declareFields(engine::FieldList<Boss>& f) { declareCharacterFields(f); }

  void onCreate() override;
  void GetDamaged(int damage) override { SetHp(currentHp - damage); }
  void Move() override {}
  bool Stands() const override { return true; }
};

}  // namespace Game::Scripts::Character
