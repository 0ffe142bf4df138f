/*
 * Turns the state of the running level into one finger's touch events. Each call to eventsFor
 * advances a small state machine by at most one phase, and in the Play phase the scene is read, a
 * route planned and the finger moved by one step. The frame number is ignored and waits are
 * counted in calls, so the source has to be asked once per frame. The last finger position carries
 * over from press to drag to lift.
 */
#include "game/bot/autoplay.h"

#include <algorithm>
#include <cmath>

#include "game/bot/route_planner.h"
#include "game/bot/scene_reader.h"
#include "game/characters/character_states.h"
#include "game/level/level.h"
#include "game/level/outcome.h"
#include "game/player/attack_boss_state.h"
#include "game/player/player.h"
#include "platform/core/engine.h"

namespace Game {

namespace {

using Game::Scripts::Character::Player;
using Game::Scripts::Level::Level;

class AutoplaySource : public engine::InputSource {
 public:
  AutoplaySource(engine::Engine& engine, AutoplaySettings settings) : engine_(engine), settings_(settings) {}

  void eventsFor(std::uint64_t /*frame*/, std::vector<engine::InputEvent>& out) override {
    switch (phase_) {
      case Phase::WaitForLevel:
        if (Level::Instance() && Player::Instance()) phase_ = Phase::React;
        return;
      case Phase::React:
        // With reactionFrames at 30, the press comes on the 30th call after the one that found the
        // level; zero or less presses on the first.
        if (++waited_ >= settings_.reactionFrames) {
          finger_ = settings_.pressPoint;
          out.push_back(touch(engine::TouchPhase::Began));
          phase_ = Phase::Play;
        }
        return;
      case Phase::Play: play(out); return;
      case Phase::Release:
        if (++waited_ >= settings_.releaseFrames) {
          out.push_back(touch(engine::TouchPhase::Ended));
          phase_ = Phase::Done;
        }
        return;
      case Phase::Done: return;
    }
  }

 private:
  enum class Phase { WaitForLevel, React, Play, Release, Done };

  engine::InputEvent touch(engine::TouchPhase phase) const {
    engine::InputEvent e;
    e.kind = engine::InputEvent::Kind::Touch;
    e.fingerId = 0;
    e.phase = phase;
    e.position = finger_;
    return e;
  }

  void play(std::vector<engine::InputEvent>& out) {
    // Checked before the player is looked up, so the finger still lifts if the player is gone. The
    // counter is reset because React has already used it.
    if (currentOutcome(engine_).decided) {
      phase_ = Phase::Release;
      waited_ = 0;
      return;
    }
    Player* player = Player::Instance();
    if (!player) return;
    // Running: steer. In the boss fight (or any state without steering) the finger just stays.
    const auto* state = player->CurrentState();
    const bool running = state == player->MoveState.get() || state == player->AttackState.get();
    if (!running) return;

    Bot::PlanInput input;
    input.lateralSpeed = settings_.planLateralSpeed;
    if (!Bot::readScene(engine_, &input)) return;
    const Bot::Plan plan = Bot::planRoute(input);

    // The floor keeps a zero time step from stopping the drag: at 1400 pixels per second it still
    // allows about 5.8 pixels, against 23.3 at 60 frames a second.
    const float dt = std::max(engine_.time().unscaledDeltaTime, 1.f / 240.f);
    const float maxStep = settings_.fingerSpeed * dt;
    // The distance is taken from where the player is now, not from the finger, so each frame
    // corrects what the last one left over.
    const float wanted = (plan.targetX - input.x) * Player::kPixelsPerUnit;
    const float step = std::clamp(wanted, -maxStep, maxStep);
    // Below a pixel the player would not move visibly; a person's thumb rests.
    if (std::fabs(step) < 1.f) return;
    finger_.x += step;
    out.push_back(touch(engine::TouchPhase::Moved));
  }

  engine::Engine& engine_;
  AutoplaySettings settings_;
  Phase phase_ = Phase::WaitForLevel;
  int waited_ = 0;
  engine::Vec2 finger_{};
};

}  // namespace

std::unique_ptr<engine::InputSource> makeAutoplaySource(engine::Engine& engine) {
  return makeAutoplaySource(engine, AutoplaySettings{});
}

// The source keeps a reference to the engine, which must outlive it; the settings are copied.
std::unique_ptr<engine::InputSource> makeAutoplaySource(engine::Engine& engine, const AutoplaySettings& settings) {
  return std::make_unique<AutoplaySource>(engine, settings);
}

}  // namespace Game
