// The flow's screens as views: each is a component on the root object of its screen, holding
// references to the screen's texts and buttons, and showing or hiding the screen by activating
// that object. They carry no decisions: the game flow (game_flow.h) and the start gate
// (start_gate.h) fill them in and wire their buttons.
//
// Texts take their wording from authored formats in which "{n}" stands for a number, so the
// words live in the content. A reference left empty in the content is skipped.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/math/color.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Game::Scripts::Flow {

// "{n}" in `format` replaced by the number (every occurrence).
std::string FormatNumber(const std::string& format, int n);
// Every occurrence of each mark (such as "{skin}") in `format` replaced by its text.
std::string FormatMarks(const std::string& format, std::initializer_list<std::pair<std::string_view, std::string>> marks);

// Shows the screen's object (true) or hides it; traced by the engine as `active`.
void ShowObject(engine::Object& object, bool shown);
// Makes a button pressable or not.
void SetPressable(engine::Ref<engine::ui::Button> button, bool pressable);

// Always on screen while the level runs: its number, the player's coins and how far along the
// track the player is.
class Hud : public engine::Component {
  ENGINE_COMPONENT(Hud)
 public:
  static void declareFields(engine::FieldList<Hud>& f);
  void SetLevel(int level);
  void SetCoins(int coins);
  // The share of the track run, 0 at the start to 1 at the goal (clamped).
  void SetProgress(float share);

  engine::Ref<engine::ui::Text> levelText;
  engine::Ref<engine::ui::Text> coinsText;
  engine::Ref<engine::ui::Image> progressFill;  // a bar filled from its left edge
  std::string levelFormat = "LEVEL {n}";
  std::string coinsFormat = "{n}";

 private:
  // The coins are asked for every frame of a run: the text is only made again when they change.
  bool coinsShown_ = false;
  int shownCoins_ = 0;
};

// Over the level while it waits for the first touch: its number, a hint, the settings and shop
// buttons.
class StartScreen : public engine::Component {
  ENGINE_COMPONENT(StartScreen)
 public:
  static void declareFields(engine::FieldList<StartScreen>& f);
  void SetLevel(int level);
  void Show(bool shown) { ShowObject(object(), shown); }

  // The next skin to buy and its price, as a teaser; hidden when every skin is owned.
  void SetTeaser(const std::string& skin, int price, bool shown);

  engine::Ref<engine::ui::Text> levelText;
  engine::Ref<engine::ui::Button> settingsButton;
  engine::Ref<engine::ui::Button> shopButton;
  engine::Ref<engine::ui::Text> teaserText;
  std::string levelFormat = "LEVEL {n}";
  std::string teaserFormat = "Next skin: {skin} for {price}";
};

// After a won level: one to three stars, the coins earned, "Next", and the offer to triple them
// with a video.
//
// The stars are earned by the share of the level's coins the run picked up: one for the win,
// a second from `twoStarShare`, a third from `threeStarShare` (a level without coins gives all
// three). Each star is an authored object whose Images (its own and its children's) take
// `starColor` when earned and `starOffColor` when not; they are always shown, so the screen's
// shape is the same for every outcome.
class WinScreen : public engine::Component {
  ENGINE_COMPONENT(WinScreen)
 public:
  static void declareFields(engine::FieldList<WinScreen>& f);
  void Show(int level, int coins, bool rewardOffered);
  void Hide() { ShowObject(object(), false); }
  void SetCoins(int coins);
  void SetRewardOffered(bool offered);
  void SetPressable(bool pressable);
  // How far the coins are towards the next skin to buy (a bar and a line); hidden when every
  // skin is owned.
  void SetSkinGoal(const std::string& skin, int coins, int price, bool shown);
  // Colours the stars for a run that picked up `collected` of the level's `inLevel` coins.
  void SetStars(int collected, int inLevel);
  int StarsShown() const { return starsShown_; }
  // The stars a won run earns (1 to 3), as above.
  static int StarsFor(int collected, int inLevel, float twoStarShare, float threeStarShare);

  engine::Ref<engine::ui::Text> titleText;
  engine::Ref<engine::ui::Text> coinsText;
  engine::Ref<engine::ui::Button> nextButton;
  engine::Ref<engine::ui::Button> rewardButton;
  engine::ObjectRef goal;  // holds the line and the bar: hidden as a whole
  engine::Ref<engine::ui::Text> goalText;
  engine::Ref<engine::ui::Image> goalFill;  // a bar filled from its left edge
  std::string titleFormat = "LEVEL {n} COMPLETE";
  std::string goalFormat = "{skin}: {n} / {price}";
  std::string goalReachedFormat = "{skin} is yours to buy!";
  std::string coinsFormat = "+{n}";
  std::vector<engine::ObjectRef> stars;
  engine::Color starColor = engine::Color::white();
  engine::Color starOffColor = engine::Color::white().withAlpha(0.25f);
  float twoStarShare = 0.34f;
  float threeStarShare = 0.67f;

 private:
  int starsShown_ = 0;
};

// After a lost level: the screen dimmed, the lose title, "Retry", the offer to keep the
// run's coins for a video when it picked some up, and the offer to skip the level for a video. It takes the place of the
// player's own lose screen, which the flow keeps hidden (game_flow.h).
class LoseScreen : public engine::Component {
  ENGINE_COMPONENT(LoseScreen)
 public:
  static void declareFields(engine::FieldList<LoseScreen>& f);
  // `coinsPicked`: what the lost run picked up; above 0 the screen offers to keep it.
  void Show(int coinsPicked = 0);
  void Hide() { ShowObject(object(), false); }
  void SetPressable(bool pressable);
  void SetKeepOffered(bool offered, int coins);

  engine::Ref<engine::ui::Button> retryButton;
  engine::Ref<engine::ui::Button> keepButton;
  engine::Ref<engine::ui::Text> keepText;
  engine::Ref<engine::ui::Button> skipButton;  // skip the level for a video: always offered
  std::string keepFormat = "KEEP {n} COINS";
};

}  // namespace Game::Scripts::Flow
