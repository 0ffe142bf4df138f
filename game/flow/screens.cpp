/*
 * Fills authored wording with values and puts the results on the screens' texts, bars, stars and
 * buttons. The setters build their wording through `FormatMarks`, directly or by way of
 * `FormatNumber`, and reach widgets through references that are tested before use. The `Show`
 * methods of the win and lose screens write their contents first and activate the root object
 * last, so the screen comes up already filled in. Stars and the skin goal are not part of
 * `WinScreen::Show`: the caller sets them separately.
 */
#include "game/flow/screens.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/field_traits.h"
#include "platform/core/object.h"

namespace Game::Scripts::Flow {

// Works in one pass from left to right and never rescans text it has put in, so a skin name that
// happens to contain "{n}" stays as it is. Marks must not be empty: an empty one would be found at
// `from` each time and the loop would not move on.
std::string FormatMarks(const std::string& format, std::initializer_list<std::pair<std::string_view, std::string>> marks) {
  std::string out;
  std::size_t from = 0;
  while (from < format.size()) {
    // The earliest mark from here; text between marks is copied as it stands.
    std::size_t at = std::string::npos;
    const std::pair<std::string_view, std::string>* found = nullptr;
    // The comparison is strict, so when two marks match at the same place the one listed first
    // wins.
    for (const auto& mark : marks)
      if (std::size_t where = format.find(mark.first, from); where < at) {
        at = where;
        found = &mark;
      }
    if (!found) break;
    out.append(format, from, at - from);
    out += found->second;
    from = at + found->first.size();
  }
  // The tail after the last mark, or the whole format when no mark was found. For "LEVEL {n}" with
  // 12, the loop writes "LEVEL " and "12" and leaves `from` at 9, the end, so nothing is added.
  out.append(format, std::min(from, format.size()), std::string::npos);
  return out;
}

std::string FormatNumber(const std::string& format, int n) { return FormatMarks(format, {{"{n}", std::to_string(n)}}); }

// Compares the object's own flag, not its state in the hierarchy, so an object under a hidden
// parent is still switched correctly, and a repeated call does not reach `setActive`.
void ShowObject(engine::Object& object, bool shown) {
  if (object.activeSelf() != shown) object.setActive(shown);
}

void SetPressable(engine::Ref<engine::ui::Button> button, bool pressable) {
  if (engine::ui::Button* b = button.get()) b->setInteractable(pressable);
}

namespace {
void setText(const engine::Ref<engine::ui::Text>& text, std::string value) {
  if (engine::ui::Text* t = text.get()) t->setText(std::move(value));
}
}  // namespace

void Hud::declareFields(engine::FieldList<Hud>& f) {
  f.add("levelText", &Hud::levelText);
  f.add("coinsText", &Hud::coinsText);
  f.add("levelFormat", &Hud::levelFormat);
  f.add("coinsFormat", &Hud::coinsFormat);
  f.add("progressFill", &Hud::progressFill);
}
void Hud::SetLevel(int level) { setText(levelText, FormatNumber(levelFormat, level)); }
void Hud::SetCoins(int coins) {
  // `coinsShown_` is needed because `shownCoins_` starts at 0: without it a first call with 0
  // coins would return here and leave the authored text standing.
  if (coinsShown_ && coins == shownCoins_) return;
  coinsShown_ = true;
  shownCoins_ = coins;
  setText(coinsText, FormatNumber(coinsFormat, coins));
}
void Hud::SetProgress(float share) {
  if (engine::ui::Image* fill = progressFill.get()) fill->setFillAmount(share);
}

void StartScreen::declareFields(engine::FieldList<StartScreen>& f) {
  f.add("levelText", &StartScreen::levelText);
  f.add("settingsButton", &StartScreen::settingsButton);
  f.add("shopButton", &StartScreen::shopButton);
  f.add("levelFormat", &StartScreen::levelFormat);
  f.add("teaserText", &StartScreen::teaserText);
  f.add("teaserFormat", &StartScreen::teaserFormat);
}
void StartScreen::SetLevel(int level) { setText(levelText, FormatNumber(levelFormat, level)); }
// When hidden, the text keeps its last wording and `skin` and `price` are not read, so a caller
// may pass anything for them.
void StartScreen::SetTeaser(const std::string& skin, int price, bool shown) {
  engine::ui::Text* t = teaserText.get();
  if (!t) return;
  if (shown) t->setText(FormatMarks(teaserFormat, {{"{skin}", skin}, {"{price}", std::to_string(price)}}));
  ShowObject(t->object(), shown);
}

void WinScreen::declareFields(engine::FieldList<WinScreen>& f) {
  f.add("titleText", &WinScreen::titleText);
  f.add("coinsText", &WinScreen::coinsText);
  f.add("nextButton", &WinScreen::nextButton);
  f.add("rewardButton", &WinScreen::rewardButton);
  f.add("titleFormat", &WinScreen::titleFormat);
  f.add("coinsFormat", &WinScreen::coinsFormat);
  f.add("goal", &WinScreen::goal);
  f.add("goalText", &WinScreen::goalText);
  f.add("goalFill", &WinScreen::goalFill);
  f.add("goalFormat", &WinScreen::goalFormat);
  f.add("goalReachedFormat", &WinScreen::goalReachedFormat);
  f.add("stars", &WinScreen::stars);
  f.add("starColor", &WinScreen::starColor);
  f.add("starOffColor", &WinScreen::starOffColor);
  f.add("twoStarShare", &WinScreen::twoStarShare);
  f.add("threeStarShare", &WinScreen::threeStarShare);
}
// Tests the higher threshold first, so `threeStarShare` should not lie below `twoStarShare`, or
// two stars could never come out. With the default shares and 10 coins in the level, 3 picked up
// give 0.3 and one star, 4 give two, 7 give three.
int WinScreen::StarsFor(int collected, int inLevel, float twoStarShare, float threeStarShare) {
  if (inLevel <= 0) return 3;
  // The clamp keeps the share within 0 to 1 even if more coins are counted than the level holds.
  const float share = static_cast<float>(std::clamp(collected, 0, inLevel)) / static_cast<float>(inLevel);
  return share >= threeStarShare ? 3 : share >= twoStarShare ? 2 : 1;
}
void WinScreen::SetStars(int collected, int inLevel) {
  starsShown_ = StarsFor(collected, inLevel, twoStarShare, threeStarShare);
  for (std::size_t i = 0; i < stars.size(); ++i) {
    engine::Object* star = stars[i].get();
    // An empty reference still uses up its position: with the second star unset, the third still
    // lights only for a result of 3.
    if (!star) continue;
    const engine::Color color = static_cast<int>(i) < starsShown_ ? starColor : starOffColor;
    if (auto* image = star->get<engine::ui::Image>()) image->setColor(color);
    // Reaches direct children only; an Image nested deeper keeps its colour.
    for (engine::ObjectId id : star->transform().childIds())
      if (engine::Object* part = star->engine().object(id))
        if (auto* image = part->get<engine::ui::Image>()) image->setColor(color);
  }
}
void WinScreen::SetSkinGoal(const std::string& skin, int coins, int price, bool shown) {
  if (engine::Object* g = goal.get()) ShowObject(*g, shown);
  if (!shown) return;
  const bool reached = coins >= price;
  setText(goalText, FormatMarks(reached ? goalReachedFormat : goalFormat,
                                {{"{skin}", skin}, {"{n}", std::to_string(coins)}, {"{price}", std::to_string(price)}}));
  // 150 coins towards a price of 200 fill 0.75 of the bar. A price of 0 or less counts as a full
  // bar, which also avoids dividing by zero.
  if (engine::ui::Image* fill = goalFill.get())
    fill->setFillAmount(price > 0 ? std::clamp(static_cast<float>(coins) / static_cast<float>(price), 0.f, 1.f) : 1.f);
}
void WinScreen::Show(int level, int coins, bool rewardOffered) {
  setText(titleText, FormatNumber(titleFormat, level));
  SetCoins(coins);
  SetRewardOffered(rewardOffered);
  // Turns the buttons back on, in case they were made unpressable the last time the screen was
  // used.
  SetPressable(true);
  ShowObject(object(), true);
}
void WinScreen::SetCoins(int coins) { setText(coinsText, FormatNumber(coinsFormat, coins)); }
void WinScreen::SetRewardOffered(bool offered) {
  if (engine::ui::Button* b = rewardButton.get()) ShowObject(b->object(), offered);
}
void WinScreen::SetPressable(bool pressable) {
  // The `Flow::` is required: inside the class the plain name finds the member function, which
  // takes a single bool and hides the free one.
  Flow::SetPressable(nextButton, pressable);
  Flow::SetPressable(rewardButton, pressable);
}

void LoseScreen::declareFields(engine::FieldList<LoseScreen>& f) {
  f.add("retryButton", &LoseScreen::retryButton);
  f.add("keepButton", &LoseScreen::keepButton);
  f.add("keepText", &LoseScreen::keepText);
  f.add("keepFormat", &LoseScreen::keepFormat);
  f.add("skipButton", &LoseScreen::skipButton);
}
// With the default of 0 the keep button is hidden; the retry and skip buttons are made pressable
// but their visibility is left alone.
void LoseScreen::Show(int coinsPicked) {
  SetKeepOffered(coinsPicked > 0, coinsPicked);
  SetPressable(true);
  ShowObject(object(), true);
}
// `coins` matters only when the offer is on; otherwise the old wording stays.
void LoseScreen::SetKeepOffered(bool offered, int coins) {
  if (offered) setText(keepText, FormatNumber(keepFormat, coins));
  if (engine::ui::Button* b = keepButton.get(); b && b->object().activeSelf() != offered) ShowObject(b->object(), offered);
}
void LoseScreen::SetPressable(bool pressable) {
  Flow::SetPressable(retryButton, pressable);
  Flow::SetPressable(keepButton, pressable);
  Flow::SetPressable(skipButton, pressable);
}

}  // namespace Game::Scripts::Flow
