#include "game/flow/screens.h"

#include "platform/core/object.h"

namespace Game::Scripts::Flow {

std::string FormatNumber(const std::string& format, int n) {
  static const std::string kMark = "{n}";
  const std::string number = std::to_string(n);
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = format.find(kMark); at != std::string::npos; at = format.find(kMark, from)) {
    out.append(format, from, at - from);
    out += number;
    from = at + kMark.size();
  }
  out.append(format, from, std::string::npos);
  return out;
}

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
}
void StartScreen::SetLevel(int level) { setText(levelText, FormatNumber(levelFormat, level)); }

void WinScreen::declareFields(engine::FieldList<WinScreen>& f) {
  f.add("titleText", &WinScreen::titleText);
  f.add("coinsText", &WinScreen::coinsText);
  f.add("nextButton", &WinScreen::nextButton);
  f.add("rewardButton", &WinScreen::rewardButton);
  f.add("titleFormat", &WinScreen::titleFormat);
  f.add("coinsFormat", &WinScreen::coinsFormat);
}
void WinScreen::Show(int level, int coins, bool rewardOffered) {
  setText(titleText, FormatNumber(titleFormat, level));
  SetCoins(coins);
  SetRewardOffered(rewardOffered);
  SetPressable(true);
  ShowObject(object(), true);
}
void WinScreen::SetCoins(int coins) { setText(coinsText, FormatNumber(coinsFormat, coins)); }
void WinScreen::SetRewardOffered(bool offered) {
  if (engine::ui::Button* b = rewardButton.get()) ShowObject(b->object(), offered);
}
void WinScreen::SetPressable(bool pressable) {
  Flow::SetPressable(nextButton, pressable);
  Flow::SetPressable(rewardButton, pressable);
}

void LoseScreen::declareFields(engine::FieldList<LoseScreen>& f) {
  f.add("retryButton", &LoseScreen::retryButton);
  f.add("keepButton", &LoseScreen::keepButton);
  f.add("keepText", &LoseScreen::keepText);
  f.add("keepFormat", &LoseScreen::keepFormat);
}
void LoseScreen::Show(int coinsPicked) {
  SetKeepOffered(coinsPicked > 0, coinsPicked);
  SetPressable(true);
  ShowObject(object(), true);
}
void LoseScreen::SetKeepOffered(bool offered, int coins) {
  if (offered) setText(keepText, FormatNumber(keepFormat, coins));
  if (engine::ui::Button* b = keepButton.get(); b && b->object().activeSelf() != offered) ShowObject(b->object(), offered);
}
void LoseScreen::SetPressable(bool pressable) {
  Flow::SetPressable(retryButton, pressable);
  Flow::SetPressable(keepButton, pressable);
}

}  // namespace Game::Scripts::Flow
