#include "game/flow/game_flow.h"

#include <any>
#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/data/profile.h"
#include "framework/device/sound_manager.h"
#include "framework/scenes/gameplay.h"
#include "framework/scenes/scene_manager.h"
#include "framework/services/ads.h"
#include "game/feel/burst.h"
#include "game/flow/feedback.h"
#include "game/flow/level_pickups.h"
#include "game/flow/run_record.h"
#include "game/flow/screens.h"
#include "game/level/level.h"
#include "game/level/level_layout.h"
#include "game/level/outcome.h"
#include "game/objects/label_plate.h"
#include "game/player/player.h"
#include "game/skins/wardrobe.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/field_traits.h"
#include "platform/log/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/layout.h"

namespace Game::Scripts::Flow {

using Game::Scripts::Level::Level;
using Game::Scripts::Level::LevelLayout;
using Plumvane::SceneManager;

engine::Ref<GameFlow> GameFlow::instance_;

namespace {

// Counters in the profile are 32-bit; a long career stops at the top rather than wrapping.
std::int32_t saturatingAdd(std::int32_t a, std::int64_t b) {
  // The 64-bit sum is exact before it is clamped: 2147483647 + 1 gives 2147483648 here and returns
  // as 2147483647.
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

// The level number a scene request carries for the gameplay scene, if any.
std::optional<int> requestedLevel(const SceneManager::Action* action) {
  if (!action) return std::nullopt;
  if (const auto* reload = dynamic_cast<const SceneManager::SceneReloadAction*>(action))
    if (reload->SceneId == Plumvane::SceneID::Gameplay) return LevelFromSceneData(reload->Data);
  if (const auto* open = dynamic_cast<const SceneManager::SceneOpenAction*>(action))
    if (open->SceneId == Plumvane::SceneID::Gameplay) return LevelFromSceneData(open->Data);
  return std::nullopt;
}

}  // namespace

const char* GameFlow::PhaseName(Phase phase) {
  switch (phase) {
    case Phase::Play: return "Play";
    case Phase::Decided: return "Decided";
    case Phase::EndScreen: return "EndScreen";
    case Phase::Reward: return "Reward";
    case Phase::Leaving: return "Leaving";
    case Phase::Cover: return "Cover";
    case Phase::Reloading: return "Reloading";
  }
  return "?";
}

void GameFlow::declareFields(engine::FieldList<GameFlow>& f) {
  f.add("levels", &GameFlow::levels);
  f.add("repeatFrom", &GameFlow::repeatFrom);
  f.add("levelSeed", &GameFlow::levelSeed);
  f.add("hud", &GameFlow::hud);
  f.add("startScreen", &GameFlow::startScreen);
  f.add("winScreen", &GameFlow::winScreen);
  f.add("loseScreen", &GameFlow::loseScreen);
  f.add("pickups", &GameFlow::pickups);
  f.add("track", &GameFlow::track);
  f.add("soundTemplate", &GameFlow::soundTemplate);
  f.add("coinValue", &GameFlow::coinValue);
  f.add("winBonus", &GameFlow::winBonus);
  f.add("rewardMultiplier", &GameFlow::rewardMultiplier);
  f.add("rewardPlace", &GameFlow::rewardPlace);
  f.add("keepPlace", &GameFlow::keepPlace);
  f.add("skipPlace", &GameFlow::skipPlace);
  f.add("winConfetti", &GameFlow::winConfetti);
  f.add("winConfettiDistance", &GameFlow::winConfettiDistance);
  f.add("endScreenDelay", &GameFlow::endScreenDelay);
  f.add("coverSeconds", &GameFlow::coverSeconds);
  f.add("music", &GameFlow::music);
  f.add("winSound", &GameFlow::winSound);
  f.add("loseSound", &GameFlow::loseSound);
  f.add("clickSound", &GameFlow::clickSound);
}

// ---------------------------------------------------------------- creation and start

void GameFlow::onCreate() {
  instance_ = this;
  Game::Scripts::LabelPlate::HideAll(false);
  sequence_ = LevelSequence{levels, repeatFrom, static_cast<std::uint32_t>(levelSeed)};
  ChooseLevel();
  const std::string& playFile = LevelLayout::PlayFile();
  levelFile_ = playFile.empty() ? sequence_.FileFor(levelNumber_) : playFile;
  if (!levelFile_.empty()) HandOverLevel();
  MakeRunObjects();
  if (Hud* h = hud.get()) h->SetLevel(levelNumber_);
  if (StartScreen* s = startScreen.get()) s->SetLevel(levelNumber_);
}

void GameFlow::ChooseLevel() {
  // A reload (or open) of the gameplay scene carries the level to play; this scene is being
  // made for the manager's action in progress. The flow never brings a manager into being.
  std::optional<int> requested;
  if (SceneManager* manager = engine().findFirst<SceneManager>()) requested = requestedLevel(manager->CurrentAction());
  if (requested && *requested >= 1) {
    levelNumber_ = *requested;
  } else if (!LevelLayout::PlayFile().empty()) {
    // One file played on its own: the player's saved level has no say in it.
    levelNumber_ = 1;
  } else if (Plumvane::Profile* profile = Plumvane::Profile::Instance()) {
    levelNumber_ = profile->Level();
  }
}

void GameFlow::HandOverLevel() {
  LevelLayout* layout = track.get();
  if (!layout) {
    engine::log::error("GameFlow: level " + std::to_string(levelNumber_) + " should play '" + levelFile_ + "' but '" +
                       object().path() + "' has no track to lay it out (field 'track')");
    return;
  }
  // A failure is logged by the track, with the file, the item and the field.
  levelWaiting_ = layout->Lay(levelFile_).kind == LevelLayout::LayResult::Kind::Waiting;
}

void GameFlow::MakeRunObjects() {
  RunRecord::Of(engine());
  // The copy is kept across scene loads, so the flow of a later level finds a sound manager and
  // makes no second one.
  if (!Plumvane::SoundManager::Instance())
    if (engine::Object* original = soundTemplate.get()) engine().keepAcrossLoads(engine().instantiate(*original));
}

void GameFlow::onStart() {
  LevelLayout* layout = track.get();
  if (layout) goal_ = layout->goal;
  // A track not yet created at the hand-over lays the level at its creation, which has come by now.
  if (layout && levelWaiting_ && layout->LoadedFile() != levelFile_ && layout->FailedFile() != levelFile_)
    engine::log::error("GameFlow: level " + std::to_string(levelNumber_) + " should play '" + levelFile_ + "' but the track '" +
                       layout->object().path() + "' was not created, so it laid out nothing");

  engine::Ref<GameFlow> self(this);
  auto wire = [&](engine::ui::Button* button, void (GameFlow::*action)()) {
    if (button)
      button->addOnClick([self, action] {
        if (GameFlow* flow = self.get()) (flow->*action)();
      });
  };
  if (WinScreen* w = winScreen.get()) {
    wire(w->nextButton.get(), &GameFlow::Next);
    wire(w->rewardButton.get(), &GameFlow::TakeReward);
  }
  if (LoseScreen* l = loseScreen.get()) {
    wire(l->retryButton.get(), &GameFlow::Retry);
    wire(l->keepButton.get(), &GameFlow::KeepCoins);
    wire(l->skipButton.get(), &GameFlow::SkipLevel);
  }

  if (Game::Scripts::Character::Player* player = Game::Scripts::Character::Player::Instance())
    startZ_ = player->object().transform().position().z;
  ShowProgress();
  startedAt_ = engine().time().time;

  PlayMusic(music);
  ShowCoins();
  ShowSkinGoal();
  // The engine's counts at the level's first frame: a run that leaks shows them growing from
  // one level to the next.
  Trace("level", {{"level", levelNumber_},
                  {"file", levelFile_},
                  {"objects", engine().objectCount()},
                  {"components", engine().componentCount()}});
}

void GameFlow::onDestroy() {
  Game::Scripts::LabelPlate::HideAll(false);
}

// ---------------------------------------------------------------- per frame

void GameFlow::onUpdate() {
  switch (phase_) {
    case Phase::Decided:
      // This delay runs on game time, whereas the cover below runs on real time and so ends even
      // when the game clock is slowed or stopped. The tiny margin accepts a time that rounding
      // left just short of the mark.
      if (engine().time().time + 1e-9 >= decidedAt_ + endScreenDelay) ShowEndScreen();
      return;
    case Phase::Cover:
      if (engine().time().realtimeSinceStartup + 1e-9 >= coverUntil_) Reload();
      return;
    case Phase::Play:
    case Phase::EndScreen:
    case Phase::Reward:
    case Phase::Leaving:
    case Phase::Reloading:
      return;
  }
}

void GameFlow::onLateUpdate() {
  // Late, so that an outcome reached by this frame's contacts and steps is seen in this frame.
  if (phase_ != Phase::Play) {
    // Late, after the delayed calls: a lost boss fight enables it from one of them.
    if (!won_) KeepPlayerLoseScreenHidden();
    return;
  }
  ShowProgress();
  Level* level = Level::Instance();
  if (!level || level->CurrentState() == Level::State::Begin) return;
  if (!started_) {
    started_ = true;
    if (Plumvane::Gameplay* gameplay = Plumvane::Gameplay::Instance()) gameplay->Play();
    Trace("play", {{"level", levelNumber_}});
  }
  ShowCoins();
  const LevelOutcome outcome = Game::currentOutcome(engine());
  if (outcome.decided) Decide(outcome.kind == LevelOutcome::Won);
}

// ---------------------------------------------------------------- the outcome

void GameFlow::Decide(bool won) {
  phase_ = Phase::Decided;
  won_ = won;
  decidedAt_ = engine().time().time;
  if (Plumvane::Gameplay* gameplay = Plumvane::Gameplay::Instance()) {
    if (won) {
      gameplay->Win();
    } else {
      gameplay->Lose();
    }
  }
  const int collected = pickups ? pickups->CoinsCollected() : 0;
  coinsEarned_ = won ? saturatingAdd(winBonus, static_cast<std::int64_t>(collected) * coinValue) : 0;
  // What a lost run picked up: not the player's, unless a video keeps it (KeepCoins).
  coinsPicked_ = won ? 0 : saturatingAdd(0, static_cast<std::int64_t>(collected) * coinValue);
  if (Plumvane::Profile* profile = Plumvane::Profile::Instance()) {
    profile->PlayCount(saturatingAdd(profile->PlayCount(), 1));
    if (won) {
      profile->Level(saturatingAdd(profile->Level(), 1));
      profile->CoinAmount(saturatingAdd(profile->CoinAmount(), coinsEarned_));
    }
  }
  Trace(won ? "win" : "lose", {{"level", levelNumber_}, {"coins", coinsEarned_}});
  PlayEffect(won ? winSound : loseSound);
  if (!won) {
    Vibrate(Haptic::Heavy);
    KeepPlayerLoseScreenHidden();
  }
  ShowCoins();
}

void GameFlow::KeepPlayerLoseScreenHidden() {
  // The player's death enables it in the frame of the hit (a lost boss fight a moment later);
  // a reference and a flag read, so it can be asked every frame.
  if (Game::Scripts::Character::Player* player = Game::Scripts::Character::Player::Instance())
    if (engine::ui::Canvas* lose = player->loseUI.get(); lose && lose->enabled()) lose->setEnabled(false);
}

void GameFlow::ShowEndScreen() {
  phase_ = Phase::EndScreen;
  Game::Scripts::LabelPlate::HideAll(true);
  if (won_) {
    if (WinScreen* w = winScreen.get()) {
      w->Show(levelNumber_, coinsEarned_, !rewardTaken_);
      w->SetStars(pickups ? pickups->CoinsCollected() : 0, pickups ? pickups->CoinsInLevel() : 0);
    }
    ShowSkinGoal();
    Celebrate();
  } else {
    // Every loss ends on this one screen, whether or not the death showed the player's own.
    KeepPlayerLoseScreenHidden();
    if (LoseScreen* l = loseScreen.get()) l->Show(coinsPicked_);
  }
  RunRecord& record = RunRecord::Of(engine());
  FinishedGame game;
  game.level = levelNumber_;
  game.file = levelFile_;
  game.won = won_;
  game.playerNumber = Game::currentOutcome(engine()).playerHp;
  game.coinsCollected = pickups ? pickups->CoinsCollected() : 0;
  game.coinsInLevel = pickups ? pickups->CoinsInLevel() : 0;
  game.coinsEarned = coinsEarned_;
  game.gameSeconds = decidedAt_ - startedAt_;
  record.AddFinishedGame(std::move(game));
  Trace("screen", {{"screen", won_ ? "win" : "lose"}, {"finished", record.FinishedGames()}});
}

void GameFlow::Celebrate() {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const engine::Transform& view = camera->transform();
  // Low in the picture, so the burst rises through the screen behind its texts.
  Game::Scripts::Feel::BurstAt(winConfetti, view.position() + view.forward() * winConfettiDistance - view.up() * (0.35f * winConfettiDistance));
}

// ---------------------------------------------------------------- the end screen's buttons

void GameFlow::Next() {
  // Leave changes the phase at once, so a second click on the button is refused here.
  if (phase_ != Phase::EndScreen || !won_) return;
  PlayEffect(clickSound);
  const Plumvane::Profile* profile = Plumvane::Profile::Instance();
  // Decide has already raised the profile's level, so it is taken as it stands; only without a
  // profile is 1 added here.
  Leave(profile ? profile->Level() : levelNumber_ + 1, "next");
}

void GameFlow::Retry() {
  if (phase_ != Phase::EndScreen || won_) return;
  PlayEffect(clickSound);
  Leave(levelNumber_, "retry");
}

void GameFlow::TakeReward() {
  if (phase_ != Phase::EndScreen || !won_ || rewardTaken_) return;
  AskForVideo(rewardPlace, "reward", &GameFlow::PayReward);
}

void GameFlow::KeepCoins() {
  if (phase_ != Phase::EndScreen || won_ || coinsKept_ || coinsPicked_ <= 0) return;
  AskForVideo(keepPlace, "keep", &GameFlow::PayKept);
}

void GameFlow::SkipLevel() {
  if (phase_ != Phase::EndScreen || won_ || skipPaid_) return;
  AskForVideo(skipPlace, "skip", &GameFlow::PaySkip);
}

void GameFlow::PaySkip() {
  Plumvane::Profile* profile = Plumvane::Profile::Instance();
  if (profile) profile->Level(saturatingAdd(profile->Level(), 1));
  skipPaid_ = true;
}

void GameFlow::PayReward() {
  const std::int64_t extra = static_cast<std::int64_t>(coinsEarned_) * (rewardMultiplier - 1);
  if (Plumvane::Profile* profile = Plumvane::Profile::Instance()) profile->CoinAmount(saturatingAdd(profile->CoinAmount(), extra));
  coinsEarned_ = saturatingAdd(coinsEarned_, extra);
  rewardTaken_ = true;
  // The game was recorded when its end screen came up; the reward belongs to it.
  if (RunRecord* record = RunRecord::Find(engine())) record->SetLastGameCoinsEarned(coinsEarned_);
}

void GameFlow::PayKept() {
  if (Plumvane::Profile* profile = Plumvane::Profile::Instance()) profile->CoinAmount(saturatingAdd(profile->CoinAmount(), coinsPicked_));
  coinsKept_ = true;
  // Kept coins are what this lost game earned, so the run's totals match the save.
  if (RunRecord* record = RunRecord::Find(engine())) record->SetLastGameCoinsEarned(saturatingAdd(coinsEarned_, coinsPicked_));
}

void GameFlow::AskForVideo(const std::string& place, const char* event, void (GameFlow::*paid)()) {
  PlayEffect(clickSound);
  phase_ = Phase::Reward;
  SetEndScreenPressable(false);
  engine::Ref<GameFlow> self(this);
  auto answered = [self, event, paid](Plumvane::RewardedVideoState outcome) {
    GameFlow* flow = self.get();
    if (!flow || flow->phase_ != Phase::Reward) return;
    flow->Trace(event, {{"outcome", std::string(Plumvane::rewardedVideoStateName(outcome))}});
    // Only a video watched to its end pays; any other answer gives the offer back.
    if (outcome == Plumvane::RewardedVideoState::Watched) (flow->*paid)();
    flow->phase_ = Phase::EndScreen;
    if (WinScreen* w = flow->winScreen.get()) {
      w->SetCoins(flow->coinsEarned_);
      w->SetRewardOffered(!flow->rewardTaken_);
    }
    if (LoseScreen* l = flow->loseScreen.get()) l->SetKeepOffered(!flow->coinsKept_ && flow->coinsPicked_ > 0, flow->coinsPicked_);
    flow->SetEndScreenPressable(true);
    flow->ShowCoins();
    flow->ShowSkinGoal();
    if (flow->skipPaid_) {
      const Plumvane::Profile* profile = Plumvane::Profile::Instance();
      flow->Leave(profile ? profile->Level() : flow->levelNumber_ + 1, "skipped");
    }
  };
  // The video may answer inside the request (one already in progress, none ready).
  if (Plumvane::Ads* ads = Plumvane::Ads::Instance()) {
    ads->ShowRewardedVideo(place, answered);
  } else {
    answered(Plumvane::RewardedVideoState::NotReady);
  }
}

void GameFlow::SetEndScreenPressable(bool pressable) {
  if (WinScreen* w = winScreen.get()) w->SetPressable(pressable);
  if (LoseScreen* l = loseScreen.get()) l->SetPressable(pressable);
}

// ---------------------------------------------------------------- between games

void GameFlow::Leave(int levelToPlay, const char* event) {
  phase_ = Phase::Leaving;
  levelToPlay_ = levelToPlay;
  SetEndScreenPressable(false);
  Trace(event, {{"level", levelToPlay}});
  engine::Ref<GameFlow> self(this);
  // The capping rules decide; the callback runs when the request is turned down (at once) or
  // when the network reports the interstitial shown or failed.
  if (Plumvane::Ads* ads = Plumvane::Ads::Instance()) {
    ads->ShowInterstitial([self] {
      if (GameFlow* flow = self.get()) flow->Cover();
    });
  } else {
    Cover();
  }
}

void GameFlow::Cover() {
  if (phase_ != Phase::Leaving) return;  // the request's callback runs once; a second is ignored
  phase_ = Phase::Cover;
  if (SceneManager* manager = SceneManager::Instance()) manager->ShowLoading(true, 1.f);
  // The reload itself is left to onUpdate, even when coverSeconds is zero, so the scene is not
  // torn down from within the ad's callback.
  coverUntil_ = engine().time().realtimeSinceStartup + coverSeconds;
}

void GameFlow::Reload() {
  // A phase in which onUpdate does nothing, so the reload is requested once; without a manager the
  // error is likewise logged once and the flow stays here.
  phase_ = Phase::Reloading;
  Trace("reload", {{"level", levelToPlay_}});
  SceneManager* manager = SceneManager::Instance();
  if (!manager) {
    engine::log::error("GameFlow: no scene manager to reload the gameplay scene with level " + std::to_string(levelToPlay_));
    return;
  }
  // The number travels as an int inside std::any and comes back through LevelFromSceneData when
  // the next flow chooses its level.
  manager->ReloadScene(Plumvane::SceneID::Gameplay, std::any(levelToPlay_));
}

// ---------------------------------------------------------------- views and queries

void GameFlow::ShowSkinGoal() {
  Plumvane::Profile* profile = Plumvane::Profile::Instance();
  const Game::Scripts::Skins::Wardrobe* wardrobe = Game::Scripts::Skins::Wardrobe::Instance();
  const Game::Scripts::Skins::Skin* next = profile && wardrobe ? Game::Scripts::Skins::NextSkinToBuy(*profile, wardrobe->Catalogue()) : nullptr;
  const std::string name = next ? next->name : std::string();
  const int price = next ? next->price : 0;
  if (StartScreen* s = startScreen.get()) s->SetTeaser(name, price, next != nullptr);
  if (WinScreen* w = winScreen.get()) w->SetSkinGoal(name, profile ? profile->CoinAmount() : 0, price, next != nullptr);
}

void GameFlow::ShowCoins() {
  Hud* h = hud.get();
  if (!h) return;
  const Plumvane::Profile* profile = Plumvane::Profile::Instance();
  const std::int32_t owned = profile ? profile->CoinAmount() : 0;
  // While the level runs, the coins on their way count on the counter; a loss takes them back.
  const std::int64_t pending = phase_ == Phase::Play && pickups ? static_cast<std::int64_t>(pickups->CoinsCollected()) * coinValue : 0;
  h->SetCoins(saturatingAdd(owned, pending));
}

void GameFlow::ShowProgress() {
  Hud* h = hud.get();
  const engine::Object* goal = goal_.get();
  const Game::Scripts::Character::Player* player = Game::Scripts::Character::Player::Instance();
  if (!h || !goal || !player) return;
  const float length = goal->transform().position().z - startZ_;
  const float run = player->object().transform().position().z - startZ_;
  float share = length > 0.f ? run / length : 1.f;
  share = share > 0.f ? (share < 1.f ? share : 1.f) : 0.f;  // NaN reads as the start
  // The bar moves by whole steps of a thousandth, so most frames write nothing.
  if (std::fabs(share - shownProgress_) < 0.001f && share != 1.f) return;
  shownProgress_ = share;
  h->SetProgress(share);
}

std::vector<GameFlow::Choice> GameFlow::Choices() const {
  std::vector<Choice> out;
  // In any other phase a press would be refused by the button handlers, so nothing is offered.
  if (phase_ != Phase::EndScreen) return out;
  const engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  auto offer = [&](const engine::Ref<engine::ui::Button>& ref, Choice::Kind kind) {
    engine::ui::Button* button = ref.get();
    // Without an event system it cannot be told what a press would reach, so no button counts as a
    // choice.
    if (!button || !events || !button->interactable() || !button->isActiveAndEnabled()) return;
    const std::optional<engine::ui::ScreenQuad> quad = engine::ui::screenQuadOf(button->object());
    if (!quad) return;
    const engine::Vec2 middle = quad->center();
    // Only what a press there would reach: a button under another element is no choice.
    if (events->buttonAt(middle) != button) return;
    out.push_back({kind, middle});
  };
  if (won_) {
    if (WinScreen* w = winScreen.get()) {
      if (!rewardTaken_) offer(w->rewardButton, Choice::Kind::Reward);
      offer(w->nextButton, Choice::Kind::Next);
    }
  } else if (LoseScreen* l = loseScreen.get()) {
    offer(l->retryButton, Choice::Kind::Retry);
  }
  return out;
}

void GameFlow::Trace(const char* event, engine::TraceFields fields) const {
  engine::TraceFields line = {{"event", event}};
  // The caller's fields are written over the first entry, so a field named "event" would replace
  // the event's name.
  for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  engine().trace().emit("flow", line);
}

}  // namespace Game::Scripts::Flow
