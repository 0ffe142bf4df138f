// HitFlash: the screen flashes red when the player is hit out of the run (a saw, a stronger
// enemy), so a death reads as a hit and not a slip.
//
// It sits on a full-screen Image of a screen canvas, authored with the flash's peak colour. At
// its start it remembers that colour and clears the image; in its late step it watches the
// player's state (Player::Instance(), taken at start) and, on entering its DieState, shows the
// peak colour and fades it out over `seconds` of real time. Only the image's colour changes,
// and only while a flash runs; nothing of the run reads it. Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/math/color.h"

namespace engine::ui {
class Image;
}
namespace Game::Scripts::Character {
class CharacterState;
class Player;
}  // namespace Game::Scripts::Character

namespace Game::Scripts::Feel {

class HitFlash : public engine::Component {
  ENGINE_COMPONENT(HitFlash)
 public:
  static void declareFields(engine::FieldList<HitFlash>& f);

  void onStart() override;
  void onLateUpdate() override;

  // The alpha drawn now (0 when no flash runs), for tests.
  float Alpha() const { return alpha_; }

  float seconds = 0.45f;

 private:
  void Draw(float alpha);

  engine::Ref<engine::ui::Image> image_;
  engine::Ref<Game::Scripts::Character::Player> player_;
  const Game::Scripts::Character::CharacterState* state_ = nullptr;
  engine::Color peak_{};
  float left_ = 0.f;
  float alpha_ = -1.f;
};

}  // namespace Game::Scripts::Feel
