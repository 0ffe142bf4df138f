/*
 * Watches a character's number for a fall, and turns each one into a text that is restarted,
 * scaled, lifted and faded by a single progress value from 0 to 1. Pop() sets the text and the
 * countdown, the late step runs the countdown, and Draw() derives the whole look from the authored
 * values saved in onStart().
 */
#include "game/feel/number_pop.h"

#include <algorithm>

#include "game/characters/character.h"
#include "game/flow/screens.h"
#include "game/objects/world_space_ui.h"
#include "platform/core/engine.h"
#include "platform/core/field_traits.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

namespace Game::Scripts::Feel {

void NumberPop::declareFields(engine::FieldList<NumberPop>& f) {
  f.add("character", &NumberPop::character);
  f.add("format", &NumberPop::format);
  f.add("seconds", &NumberPop::seconds);
  f.add("rise", &NumberPop::rise);
  f.add("popScale", &NumberPop::popScale);
  f.add("comboText", &NumberPop::comboText);
  f.add("comboFormat", &NumberPop::comboFormat);
  f.add("comboHits", &NumberPop::comboHits);
  f.add("comboGrowth", &NumberPop::comboGrowth);
}

float NumberPop::Combo() const {
  // Also keeps the division below from having a zero divisor.
  if (comboHits <= 1) return 1.f;
  // With comboHits at 12, the first hit gives 0, the fourth 3/11 (about 0.27) and the twelfth 1;
  // later hits stay at 1.
  return std::min(1.f, static_cast<float>(hits_ - 1) / static_cast<float>(comboHits - 1));
}

void NumberPop::onStart() {
  if (engine::Object* watched = character.get())
    if (auto* c = watched->get<Game::Scripts::Character::Character>()) {
      watched_ = c;
      hp_ = c->GetHp();
    }
  if (auto* text = object().get<engine::ui::Text>()) {
    text_ = text;
    color_ = text->color();
    text->setText("");
  }
  if (auto* follower = object().get<::WorldSpaceUi>()) {
    follower_ = follower;
    baseOffset_ = follower->relativePositionToFollower;
  }
  baseScale_ = transform().localScale();
  if (engine::ui::Text* combo = comboText.get()) {
    comboScale_ = combo->object().transform().localScale();
    combo->setText("");
  }
}

void NumberPop::onLateUpdate() {
  if (auto* c = watched_.get()) {
    const int hp = c->GetHp();
    // A character already down takes no more numbers: the fight is over.
    if (hp < hp_ && hp_ > 0) Pop(hp_ - hp);
    // Taken on a rise too, so a healed character's next fall is measured from its new number.
    hp_ = hp;
  }
  if (left_ <= 0.f) return;
  left_ = std::max(0.f, left_ - engine().time().unscaledDeltaTime);
  // left_ is above zero only after Pop() has checked seconds, so the division holds.
  Draw(1.f - left_ / seconds);
}

void NumberPop::Pop(int fall) {
  engine::ui::Text* text = text_.get();
  if (!text || seconds <= 0.f) return;
  std::string shown = Game::Scripts::Flow::FormatNumber(format, fall);
  text->setText(std::move(shown));
  // Counted before Combo() is used, so this hit's own size is the one drawn.
  ++hits_;
  if (engine::ui::Text* combo = comboText.get(); combo && hits_ >= 2) {
    combo->setText(Game::Scripts::Flow::FormatNumber(comboFormat, hits_));
    combo->object().transform().setLocalScale(comboScale_ * (1.f + comboGrowth * Combo()));
  }
  left_ = seconds;
  // Drawn at once, so the new text does not show at the old pop's scale, height or alpha.
  Draw(0.f);
}

void NumberPop::Draw(float t) {
  // Swells in the first fifth, settles back by the half, fades over the second half.
  const float swell = t < 0.2f ? t / 0.2f : std::max(0.f, 1.f - (t - 0.2f) / 0.3f);
  // The two growths multiply: at the peak (t = 0.2) of the twelfth hit, the defaults give 1.6 *
  // 1.5 = 2.4 times the authored scale.
  transform().setLocalScale(baseScale_ * (1.f + comboGrowth * Combo()) * (1.f + (popScale - 1.f) * swell));
  const float alpha = t < 0.5f ? 1.f : std::max(0.f, 1.f - (t - 0.5f) / 0.5f);
  if (auto* text = text_.get()) text->setColor(color_.withAlpha(color_.a * alpha));
  if (auto* follower = follower_.get()) follower->relativePositionToFollower = baseOffset_ + engine::Vec3{0.f, rise * t, 0.f};
  // The last step always gets here, because left_ is clamped to exactly 0.
  if (t >= 1.f) {
    if (auto* text = text_.get()) text->setText("");
    // The fight is over once the character is down: the count goes with the last number.
    const Game::Scripts::Character::Character* c = watched_.get();
    if (engine::ui::Text* combo = comboText.get(); combo && c && c->GetHp() <= 0) combo->setText("");
  }
}

}  // namespace Game::Scripts::Feel
