// The run's feedback in the real Gameplay scene, played from the good route's replay: the
// hit-stop, the shakes, the number's punch, the confetti and the slow fall of the boss are
// seen in what is drawn and never in what the game simulates.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/characters/character_states.h"
#include "game/feel/camera_shake.h"
#include "game/feel/run_feel.h"
#include "game/level/outcome.h"
#include "game/player/player.h"
#include "platform/animation/animator.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/follow_rig.h"
#include "platform/input/replay_source.h"
#include "platform/particles/particle_system.h"
#include "tests/e2e/level_world.h"

namespace {

using Game::Scripts::Character::Player;
using Game::Scripts::Feel::CameraShake;
using Game::Scripts::Feel::RunFeel;

struct FeelRun : e2e::LevelWorld {
  FeelRun() {
    std::string error;
    auto source = std::make_unique<engine::ReplaySource>();
    const std::string replay = std::string(PLUMVANE_SOURCE_DIR).append("/tests/e2e/data/replays/good_route.jsonl");
    EXPECT_TRUE(engine::ReplaySource::load(replay, source.get(), &error)) << error;
    w.engine().input().setSource(std::move(source));
    frame();
    feel = w.find("Flow")->get<RunFeel>();
    EXPECT_NE(feel, nullptr);
  }
  engine::Object& body() {
    for (engine::ObjectId id : Player::Instance()->object().transform().childIds())
      if (engine::Object* o = w.engine().object(id); o && o->name() == "Body") return *o;
    ADD_FAILURE() << "no Body";
    return Player::Instance()->object();
  }
  RunFeel* feel = nullptr;
};

TEST(RunFeel, AWonFightHoldsTheModelAndTheViewForAFewFramesWhileTheRunGoesOn) {
  FeelRun r;
  Player* player = Player::Instance();
  const engine::Vec3 bodyLocal = r.body().transform().localPosition();
  ASSERT_TRUE(r.runUntil([&] { return player->CurrentState() == player->AttackState.get(); }, 60 * 20));
  ASSERT_EQ(r.feel->HitStopFramesLeft(), 3) << "four frames: this one and three more";
  EXPECT_EQ(r.feel->Shake()->HeldFrames(), 3) << "the view holds as long";
  // Between frames the model is back where the game has it (put back after the draw).
  EXPECT_EQ(r.body().transform().localPosition(), bodyLocal);
  const float zAtWin = player->object().transform().position().z;
  r.frames(3);
  EXPECT_EQ(r.feel->HitStopFramesLeft(), 0);
  EXPECT_GT(player->object().transform().position().z, zAtWin + 0.4f) << "the player ran on at full speed";
  EXPECT_EQ(r.body().transform().localPosition(), bodyLocal);
  EXPECT_EQ(r.w.engine().time().timeScale, 1.f);
}

TEST(RunFeel, ShakesMoveOnlyWhatIsDrawnAndTheBossFallsSlowlyUnderConfetti) {
  FeelRun r;
  CameraShake* shake = r.feel->Shake();
  ASSERT_NE(shake, nullptr);
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  auto* brain = camera->object().get<engine::CameraBrain>();
  ASSERT_NE(brain, nullptr);
  bool shaken = false, punched = false;
  const engine::Vec3 labelScale = Player::Instance()->Label()->object().transform().localScale();
  // Every frame up to the boss's fall: between frames the camera is where its rig put it.
  ASSERT_TRUE(r.runUntil(
      [&] {
        shaken = shaken || shake->LastOffset().length() > 1e-4f;
        punched = punched || Player::Instance()->Label()->object().transform().localScale().x > labelScale.x * 1.05f;
        if (!brain->isBlending() && brain->liveRig()) {
          const engine::Vec3 d = camera->object().transform().position() - brain->liveRig()->object().transform().position();
          EXPECT_LT(d.length(), 1e-4f) << "frame " << r.w.engine().time().frameCount;
        }
        return Game::currentOutcome(r.w.engine()).kind == Game::LevelOutcome::Won;
      },
      60 * 40));
  EXPECT_TRUE(shaken);
  EXPECT_TRUE(punched) << "the number's label swelled when the number changed";

  // The fall: confetti over the boss and its animator slowed, then back to its speed.
  EXPECT_TRUE(r.feel->SlowMotion());
  engine::Object* boss = r.w.engine().findWithTag("Boss");
  ASSERT_NE(boss, nullptr);
  auto* animator = boss->get<engine::animation::Animator>();
  EXPECT_LT(animator->speed, 1.f);
  int playing = 0;
  for (const auto& c : r.feel->confetti) playing += c.get() && c->isAlive();
  EXPECT_EQ(playing, 3);
  EXPECT_EQ(r.w.engine().time().timeScale, 1.f) << "nothing slows the simulated clock";
  r.frames(static_cast<int>(r.feel->slowSeconds * 60.f) + 2);
  EXPECT_FALSE(r.feel->SlowMotion());
  EXPECT_EQ(animator->speed, 1.f);
  EXPECT_EQ(Player::Instance()->Label()->object().transform().localScale(), labelScale);
}

}  // namespace
