// LvUpAnim: the twin of AnimatorCharacter for an animated level-up label, with the single
// trigger "LvUp" and the same spacing. Nothing in level play calls Play: the player fires the
// label's "LvUp" on its animator directly.
#pragma once

#include "game/characters/spaced_trigger_driver.h"

namespace Game::Scripts::Character {

class LvUpAnim : public SpacedTriggerDriver {
  ENGINE_COMPONENT(LvUpAnim)
 public:
  static void declareFields(engine::FieldList<LvUpAnim>& f) { declareDriverFields(f); }

  void Play() { SetTrigger("LvUp"); }
};

}  // namespace Game::Scripts::Character
