// GameFlow: what follows the end of a level, and what leads into the next one.
//
// One component on the flow's object, authored as the first child of the level's root so that
// its steps come early in the frame. It hands the level to the track named by `track`, wherever
// that track stands in the scene.
//
// Lifecycle, one level:
//   creation   the level number is the one the scene request carried as its data (a reload
//              asks for the level to play), else the profile's `Level`; its file, from the
//              authored `levels` through LevelSequence, is handed to `track` (Lay). A
//              play file (LevelLayout::PlayFile, the runner's --level) takes the place of every
//              level's file, and the first level is then 1 whatever the profile says. The
//              run's record and the sound player (from `soundTemplate`) are made once per run,
//              on objects kept across loads, so that music goes on over reloads.
//   Play       the level runs; `Gameplay.Play()` once the level has started. Each frame the
//              level's outcome is read (game/level/outcome.h): the player's death (with or
//              without its lose screen) or the boss beaten; and the HUD's progress bar shows
//              the share of the track run (from where the player stood to the goal).
//   Decided    at the outcome: `Gameplay.Win()` or `Gameplay.Lose()`; the profile's PlayCount
//              grows by one, and a win adds one to its Level and the coins earned (the coins
//              that flew to the counter times `coinValue`, plus `winBonus`) to its CoinAmount.
//              The win or lose effect plays; a loss also vibrates heavily.
//   EndScreen  `endScreenDelay` game seconds later the win screen (coins earned, the way to the
//              next skin, "Next", the reward offer, a burst of `winConfetti` before the camera)
//              or the lose screen (dimmed, the lose title, "Retry", the offer to keep the run's
//              coins for a video) comes up and the game counts as finished in the run's record,
//              with what it came to. After a loss the player's own lose screen (its `loseUI`
//              canvas, which its death enables at once) is kept hidden from the decision on:
//              until the end screen the player sees what hit them, and then the flow's lose
//              screen takes its place, so that one dimming
//              covers the whole screen, the counters on the flow's canvas included.
//   Reward     the reward offer asks for a rewarded video at `rewardPlace`; only `Watched`
//              pays: the coins earned are multiplied by `rewardMultiplier` (the difference is
//              added to the profile) and the offer goes. Any other outcome gives the offer back.
//              After a loss that picked coins up, the lose screen offers to keep them for a
//              video at `keepPlace` (traced as `keep`): `Watched` adds them to the profile.
//              Every lose screen also offers to skip the level for a video at `skipPlace`
//              (traced as `skip`, with the outcome): `Watched` counts the level as passed (the
//              profile's Level grows by one, no coins) and leaves for the next level as "Next"
//              does, traced as `skipped`; any other outcome gives the offer back.
//   Leaving    "Next", "Retry" or a skip asks for an interstitial (Ads.ShowInterstitial, whose capping
//              rules decide); when that request is done, the loading screen comes up and,
//              `coverSeconds` of real time later, the scene manager reloads the gameplay scene
//              with the level to play as its data: the next level after a win, the same after
//              a loss.
// Each step is traced as `ev:"flow"` with `event` (level, play, win, lose, screen, next, retry,
// reward, keep, skip, skipped, reload) and its values.
//
// Failures: without a profile (teardown) nothing is recorded; without the scene manager the
// reload cannot be asked for and is logged as an error; a level that cannot be laid out is
// logged by the track; no `track`, or a track that was not created by the level's start and so
// laid out nothing, is logged as an error.
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/flow/level_sequence.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/log/trace.h"
#include "platform/math/vec.h"

namespace engine::ui {
class Button;
}
namespace engine::particles {
class ParticleSystem;
}

namespace Game::Scripts::Level {
class LevelLayout;
}

namespace Game::Scripts::Flow {

class Hud;
class LevelPickups;
class LoseScreen;
class StartScreen;
class WinScreen;

class GameFlow : public engine::Component {
  ENGINE_COMPONENT(GameFlow)
 public:
  enum class Phase { Play = 0, Decided = 1, EndScreen = 2, Reward = 3, Leaving = 4, Cover = 5, Reloading = 6 };
  static const char* PhaseName(Phase phase);

  // What a person can press on the end screen now.
  struct Choice {
    enum class Kind { Next, Retry, Reward };
    Kind kind;
    engine::Vec2 screenPoint;  // the middle of the button, in screen pixels
  };

  // The flow created last, while it lives.
  static GameFlow* Instance() { return instance_.get(); }

  static void declareFields(engine::FieldList<GameFlow>& f);

  void onCreate() override;
  void onStart() override;
  void onUpdate() override;
  void onLateUpdate() override;
  void onDestroy() override;

  // What the end screen's buttons do (they are wired to these).
  void Next();
  void Retry();
  void TakeReward();
  void KeepCoins();
  void SkipLevel();

  Phase CurrentPhase() const { return phase_; }
  int LevelNumber() const { return levelNumber_; }
  const std::string& LevelFile() const { return levelFile_; }
  bool Won() const { return won_; }
  int CoinsEarned() const { return coinsEarned_; }
  // The buttons shown, pressable and reachable by a press at their middle now; empty outside
  // the end screen.
  std::vector<Choice> Choices() const;
  // Writes the coins on the HUD: the profile's, plus those on their way while the level runs.
  void ShowCoins();
  // The next skin to buy: teased on the start screen, and the coins' way to it on the win screen.
  void ShowSkinGoal();

  // Authored.
  std::vector<std::string> levels;
  int repeatFrom = 1;  // 0: generated levels follow the list (level_sequence.h)
  int levelSeed = 1;   // the generator's seed
  engine::Ref<Hud> hud;
  engine::Ref<StartScreen> startScreen;
  engine::Ref<WinScreen> winScreen;
  engine::Ref<LoseScreen> loseScreen;
  engine::Ref<LevelPickups> pickups;
  engine::Ref<Game::Scripts::Level::LevelLayout> track;  // the track that lays the level
  engine::ObjectRef soundTemplate;
  int coinValue = 10;
  int winBonus = 20;
  int rewardMultiplier = 3;
  std::string rewardPlace = "win_x3";
  std::string keepPlace = "lose_keep";
  std::string skipPlace = "lose_skip";
  // Burst again in front of the camera when the win screen comes up, so the screen celebrates.
  std::vector<engine::Ref<engine::particles::ParticleSystem>> winConfetti;
  float winConfettiDistance = 7.f;
  float endScreenDelay = 1.5f;
  float coverSeconds = 0.5f;
  std::string music = "music";
  std::string winSound = "win";
  std::string loseSound = "lose";
  std::string clickSound = "click";

 private:
  void ChooseLevel();
  void HandOverLevel();
  void MakeRunObjects();
  void Decide(bool won);
  void ShowEndScreen();
  void Celebrate();
  void AskForVideo(const std::string& place, const char* event, void (GameFlow::*paid)());
  void PayReward();
  void PayKept();
  void PaySkip();
  void SetEndScreenPressable(bool pressable);
  void Leave(int levelToPlay, const char* event);
  void Cover();
  void Reload();
  void ShowProgress();

  void KeepPlayerLoseScreenHidden();
  void Trace(const char* event, engine::TraceFields fields) const;

  static engine::Ref<GameFlow> instance_;

  LevelSequence sequence_;
  Phase phase_ = Phase::Play;
  int levelNumber_ = 1;
  std::string levelFile_;
  bool levelWaiting_ = false;  // handed to a track not created yet, which lays it at its creation
  bool started_ = false;
  bool won_ = false;
  bool rewardTaken_ = false;
  int coinsEarned_ = 0;
  int coinsPicked_ = 0;  // by a lost run, offered back for a video
  bool coinsKept_ = false;
  bool skipPaid_ = false;  // a watched video skips the lost level: leave once it has answered
  int levelToPlay_ = 1;
  double startedAt_ = 0.0;
  double decidedAt_ = 0.0;
  double coverUntil_ = 0.0;
  engine::ObjectRef goal_;
  float startZ_ = 0.f;
  float shownProgress_ = -1.f;
};

}  // namespace Game::Scripts::Flow
