/*
 * Produces the whole-game bot's input in a fixed order each frame: lift a finger that is down,
 * wait for an ad, let the level bot act, and only then consider an end-screen button. The first
 * step with something to do ends the frame's work, so the level bot's touches and a button tap do
 * not mix in one frame.
 */
#include "game/flow/game_autoplay.h"

#include <optional>

#include "game/flow/game_flow.h"
#include "game/level/level.h"
#include "platform/core/engine.h"
#include "platform/services/ad_overlay.h"

namespace Game {

namespace {

using Game::Scripts::Flow::GameFlow;
using Game::Scripts::Level::Level;

class GameAutoplaySource : public engine::InputSource {
 public:
  GameAutoplaySource(engine::Engine& engine, GameAutoplaySettings settings) : engine_(engine), settings_(settings) {}

  void eventsFor(std::uint64_t frame, std::vector<engine::InputEvent>& out) override {
    // A finger that went down on a button lifts in the next frame: a tap.
    if (tapDown_) {
      out.push_back(touch(engine::TouchPhase::Ended, tapPoint_));
      tapDown_ = false;
      return;
    }
    if (WaitForAd()) return;

    Level* level = Level::Instance();
    // level_ reads as null once its level is destroyed, so a reload is noticed and the old level's
    // bot is replaced. Without a level there is no bot.
    if (level != level_.get()) {
      level_ = level;
      levelBot_ = level ? makeAutoplaySource(engine_, settings_.level) : nullptr;
    }
    if (levelBot_) levelBot_->eventsFor(frame, out);
    if (!out.empty()) return;  // the level bot's finger has this frame

    TapEndScreen(out);
  }

 private:
  // True while an ad is on screen; taps its close button once it has played, if it waits for one.
  bool WaitForAd() {
    const std::optional<engine::services::ads::AdOnScreen> ad = engine::services::ads::screenOverlay().ad;
    if (!ad) {
      adWaited_ = 0.0;
      return false;
    }
    // The reaction time counts only while the ad can be closed; before that the sum is held at
    // zero.
    if (!ad->canClose || ad->secondsLeft > 0.0) {
      adWaited_ = 0.0;
    } else if ((adWaited_ += frameSeconds()) >= settings_.tapReactionSeconds) {
      engine::services::ads::pressAdClose();
      adWaited_ = 0.0;
    }
    return true;
  }

  void TapEndScreen(std::vector<engine::InputEvent>& out) {
    GameFlow* flow = GameFlow::Instance();
    const std::vector<GameFlow::Choice> choices = flow ? flow->Choices() : std::vector<GameFlow::Choice>{};
    if (choices.empty()) {
      shownFor_ = 0.0;
      return;
    }
    // With a reaction time of 1.0 and frames of 0.25 s, the fourth frame taps. The sum then
    // restarts, so a button that stays up is tapped again after another wait.
    if ((shownFor_ += frameSeconds()) < settings_.tapReactionSeconds) return;
    shownFor_ = 0.0;
    const GameFlow::Choice* pick = nullptr;
    // With rewardEvery 5, level 10 wants the reward (10 % 5 is 0) and level 7 does not. Testing
    // for a positive value first also keeps the remainder from dividing by zero.
    const bool wantsReward = settings_.rewardEvery > 0 && flow->LevelNumber() % settings_.rewardEvery == 0 &&
                             !(rewardTried_ && rewardTriedOn_ == flow);
    for (const GameFlow::Choice& c : choices)
      if (c.kind == GameFlow::Choice::Kind::Reward && wantsReward) pick = &c;
    if (!pick)
      for (const GameFlow::Choice& c : choices)
        if (c.kind != GameFlow::Choice::Kind::Reward) pick = &c;
    if (!pick) return;
    if (pick->kind == GameFlow::Choice::Kind::Reward) {
      rewardTried_ = true;
      // The try belongs to this flow object; the flow of the next level compares unequal and gets
      // a try of its own.
      rewardTriedOn_ = flow;
    }
    tapPoint_ = pick->screenPoint;
    tapDown_ = true;
    out.push_back(touch(engine::TouchPhase::Began, tapPoint_));
  }

  // Real time, as a person's reaction: the frame now starting (its time has advanced already).
  double frameSeconds() const { return engine_.time().unscaledDeltaTime; }

  engine::InputEvent touch(engine::TouchPhase phase, engine::Vec2 at) const {
    engine::InputEvent e;
    e.kind = engine::InputEvent::Kind::Touch;
    e.fingerId = settings_.tapFinger;
    e.phase = phase;
    e.position = at;
    return e;
  }

  engine::Engine& engine_;
  GameAutoplaySettings settings_;
  engine::Ref<Level> level_;
  std::unique_ptr<engine::InputSource> levelBot_;
  double shownFor_ = 0.0;
  double adWaited_ = 0.0;
  bool tapDown_ = false;
  engine::Vec2 tapPoint_{};
  bool rewardTried_ = false;
  engine::Ref<GameFlow> rewardTriedOn_;
};

}  // namespace

std::unique_ptr<engine::InputSource> makeGameAutoplaySource(engine::Engine& engine) {
  return makeGameAutoplaySource(engine, GameAutoplaySettings{});
}

std::unique_ptr<engine::InputSource> makeGameAutoplaySource(engine::Engine& engine, const GameAutoplaySettings& settings) {
  return std::make_unique<GameAutoplaySource>(engine, settings);
}

}  // namespace Game
