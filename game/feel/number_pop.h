// NumberPop: the "-N" that pops out of a character when a hit takes N from its number (the boss
// under the player's punches), so each hit is seen landing and how hard.
//
// It sits on a screen-canvas Text that a WorldSpaceUi keeps over the watched character. At its
// start it takes the character (`character`, an object with a Character) and its number, and
// clears the text. In its late step, when the number has fallen, it writes the fall through
// `format` ("{n}" stands for it) and plays the pop over `seconds` of real time: the text swells
// to `popScale` and settles, rises by `rise` world units above the follower's offset and fades
// in its last half. A new hit restarts it with the new fall; a character already down (its
// number at 0 or below) pops nothing more. Only the text, its colour, its
// scale and the WorldSpaceUi's offset change; nothing of the rules reads them.
//
// A long fight keeps changing: from the second hit on, `comboText` (another Text, optional)
// counts the hits through `comboFormat` and grows with them, and each "-N" swells a little more
// than the last, up to `comboHits` hits, so the twentieth punch looks unlike the first. Main
// thread only.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"

namespace engine::ui {
class Text;
}
namespace Game::Scripts::Character {
class Character;
}
class WorldSpaceUi;

namespace Game::Scripts::Feel {

class NumberPop : public engine::Component {
  ENGINE_COMPONENT(NumberPop)
 public:
  static void declareFields(engine::FieldList<NumberPop>& f);

  void onStart() override;
  void onLateUpdate() override;

  bool Popping() const { return left_ > 0.f; }
  int Hits() const { return hits_; }

  engine::ObjectRef character;
  std::string format = "-{n}";
  float seconds = 0.6f;
  float rise = 1.2f;
  float popScale = 1.5f;
  engine::Ref<engine::ui::Text> comboText;
  std::string comboFormat = "{n} HITS!";
  int comboHits = 12;     // hits over which the swell and the counter grow to their most
  float comboGrowth = 0.6f;  // the most they grow by, as a share of their size

 private:
  void Pop(int fall);
  void Draw(float t);

  engine::Ref<Game::Scripts::Character::Character> watched_;
  engine::Ref<engine::ui::Text> text_;
  engine::Ref<::WorldSpaceUi> follower_;
  engine::Color color_{};
  engine::Vec3 baseOffset_{};
  engine::Vec3 baseScale_{1.f, 1.f, 1.f};
  int hp_ = 0;
  int hits_ = 0;
  float left_ = 0.f;
  engine::Vec3 comboScale_{1.f, 1.f, 1.f};
  float Combo() const;  // 0 at the first hit, 1 from `comboHits` on
};

}  // namespace Game::Scripts::Feel
