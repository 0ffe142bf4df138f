/*
 * Compares the player's state with the one seen last and starts a countdown on entering DieState;
 * the image's alpha follows from the time left. The start state is saved first, so only a later
 * change can flash.
 */
#include "game/feel/hit_flash.h"

#include <algorithm>

#include "game/characters/character_states.h"
#include "game/player/player.h"
#include "platform/core/engine.h"
#include "platform/core/field_traits.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"

namespace Game::Scripts::Feel {

using Game::Scripts::Character::Player;

void HitFlash::declareFields(engine::FieldList<HitFlash>& f) { f.add("seconds", &HitFlash::seconds); }

void HitFlash::onStart() {
  if (engine::ui::Image* image = object().get<engine::ui::Image>()) {
    image_ = image;
    peak_ = image->color();
  }
  if (Player* player = Player::Instance()) {
    player_ = player;
    state_ = player->CurrentState();
  }
  Draw(0.f);
}

void HitFlash::onLateUpdate() {
  if (Player* player = player_.get()) {
    const Game::Scripts::Character::CharacterState* state = player->CurrentState();
    if (state != state_) {
      state_ = state;
      if (state == player->DieState.get() && seconds > 0.f) left_ = seconds;
    }
  }
  // Both tests are needed: the image must have been drawn at alpha 0 before the work stops.
  if (left_ <= 0.f && alpha_ == 0.f) return;
  left_ = std::max(0.f, left_ - engine().time().unscaledDeltaTime);
  // With 0.225 s left of 0.45 the share is 0.5, drawn as a quarter of the peak alpha.
  const float share = seconds > 0.f ? left_ / seconds : 0.f;
  Draw(share * share);  // a sharp flash, then a quick fade
}

void HitFlash::Draw(float alpha) {
  if (alpha == alpha_) return;
  alpha_ = alpha;
  if (engine::ui::Image* image = image_.get()) image->setColor(peak_.withAlpha(peak_.a * alpha));
}

}  // namespace Game::Scripts::Feel
