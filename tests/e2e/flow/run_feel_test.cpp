// The run's feedback in the real Gameplay scene, played from the good route's replay: the
// hit-stop, the shakes, the number's punch, the confetti and the slow fall of the boss are
// seen in what is drawn and never in what the game simulates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "game/characters/character_states.h"
#include "game/feel/camera_shake.h"
#include "game/feel/drag_hint.h"
#include "game/feel/hit_flash.h"
#include "game/feel/number_pop.h"
#include "game/feel/throw_aside.h"
#include "game/feel/run_feel.h"
#include "game/level/outcome.h"
#include "game/objects/label_plate.h"
#include "game/player/attack_boss_state.h"
#include "game/player/player.h"
#include "platform/ui/text.h"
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
using Game::Scripts::Feel::DragHint;
using Game::Scripts::Feel::HitFlash;
using Game::Scripts::Feel::NumberPop;
using Game::Scripts::Feel::RunFeel;

struct FeelRun : e2e::LevelWorld {
  explicit FeelRun(const char* replayName = "good_route") {
    std::string error;
    auto source = std::make_unique<engine::ReplaySource>();
    const std::string replay = std::string(PLUMVANE_SOURCE_DIR).append("/tests/e2e/data/replays/").append(replayName).append(".jsonl");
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

// The boss fight: the model closes in to striking range while the root (and with it the
// collider, the camera's target and everything the rules read) stays at the goal; the tape
// breaks; each punch makes the boss flinch and pops the number it took.
TEST(RunFeel, AtTheBossTheModelClosesInAndEachPunchFlinchesAndPopsItsNumber) {
  FeelRun r;
  Player* player = Player::Instance();
  engine::Object* boss = r.w.engine().findWithTag("Boss");
  ASSERT_NE(boss, nullptr);
  auto* bossCharacter = boss->get<Game::Scripts::Character::Character>();
  ASSERT_TRUE(r.runUntil([&] { return player->CurrentState() == player->BossFight(); }, 60 * 40));
  const engine::Vec3 rootAtGoal = player->object().transform().position();
  engine::Object* tape = nullptr;
  for (engine::ObjectId id : r.w.engine().findWithTag("Goal")->transform().childIds())
    if (engine::Object* o = r.w.engine().object(id); o && o->name() == "Banner") tape = o;
  ASSERT_NE(tape, nullptr);
  EXPECT_EQ(tape->transform().localScale().x, 0.f) << "the tape broke";

  NumberPop* pop = r.w.find("Boss Hit")->get<NumberPop>();
  auto* popText = pop->object().get<engine::ui::Text>();
  bool flinched = false;
  int hp = bossCharacter->GetHp();
  int hits = 0;
  ASSERT_TRUE(r.runUntil(
      [&] {
        // Back, away from the player, whichever way the boss's model is built.
        const engine::Vec3 drawnBack = boss->transform().rotation() * r.feel->BossModelOffset();
        flinched = flinched || engine::dot(drawnBack, boss->transform().position() - player->object().transform().position()) > 0.05f;
        const int now = bossCharacter->GetHp();
        if (now < hp && hp > 0) {
          ++hits;
          EXPECT_TRUE(pop->Popping());
          EXPECT_EQ(popText->text(), "-" + std::to_string(hp - now)) << "hit " << hits;
        }
        hp = now;
        return Game::currentOutcome(r.w.engine()).kind == Game::LevelOutcome::Won;
      },
      60 * 30));
  EXPECT_GT(hits, 2);
  EXPECT_TRUE(flinched);
  const engine::Transform& root = player->object().transform();
  EXPECT_EQ(root.position(), rootAtGoal) << "only the model moved";
  const float along = engine::dot(boss->transform().position() - root.position(), root.forward());
  EXPECT_NEAR(along - r.feel->PlayerModelOffset().z, r.feel->strikeRange, 0.05f) << "drawn at striking range";
}

// A saw hit: the screen flashes red, sparks fly, the model is knocked sideways towards the
// track's middle and its fall slows for a moment; none of it touches the simulated clock.
TEST(RunFeel, ADeadlyHitFlashesSparksKnocksAsideAndSlowsTheFall) {
  FeelRun r("saw");
  Player* player = Player::Instance();
  HitFlash* flash = r.w.find("Hit Flash")->get<HitFlash>();
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->Alpha(), 0.f);
  ASSERT_TRUE(r.runUntil([&] { return player->CurrentState() == player->DieState.get(); }, 60 * 20));
  r.frame();
  EXPECT_GT(flash->Alpha(), 0.5f);
  EXPECT_TRUE(r.feel->PlayerSlowed());
  int sparking = 0;
  for (const auto& s : r.feel->sparks) sparking += s.get() && s->isAlive();
  EXPECT_EQ(sparking, static_cast<int>(r.feel->sparks.size()));
  EXPECT_GT(r.feel->sparks.size(), 0u);
  r.frames(30);
  const float x = player->object().transform().position().x;
  const float side = r.feel->PlayerModelOffset().x;
  EXPECT_NEAR(std::fabs(side), r.feel->knockDistance, 1e-3f);
  // Towards the middle, or to either side from the middle itself: never further out than that.
  EXPECT_LE(std::fabs(x + side), std::max(std::fabs(x), r.feel->knockDistance) + 1e-4f) << "knocked off the track";
  EXPECT_EQ(flash->Alpha(), 0.f) << "the flash is over";
  r.frames(10);
  EXPECT_FALSE(r.feel->PlayerSlowed());
  EXPECT_EQ(player->object().get<engine::animation::Animator>()->speed, 1.f);
  EXPECT_EQ(r.w.engine().time().timeScale, 1.f);
}

// The hand shows until the first drag (a press alone keeps it), and a beaten enemy's plate
// goes in the frame it is beaten.
TEST(RunFeel, TheDragHandGoesAtTheFirstDragAndABeatenPlateAtOnce) {
  FeelRun r;
  DragHint* hand = r.w.find("Drag Hint")->get<DragHint>();
  ASSERT_NE(hand, nullptr);
  EXPECT_TRUE(hand->Shown());
  Player* player = Player::Instance();
  ASSERT_TRUE(r.runUntil([&] { return hand->Dragged(); }, 60 * 20));
  EXPECT_EQ(player->CurrentState(), player->MoveState.get()) << "the run had started";
  r.frames(30);
  EXPECT_FALSE(hand->Shown());

  ASSERT_TRUE(r.runUntil([&] { return player->CurrentState() == player->AttackState.get(); }, 60 * 20));
  r.frame();
  engine::Object* enemy = nullptr;
  for (Game::Scripts::LabelPlate* plate : r.w.engine().findAll<Game::Scripts::LabelPlate>()) {
    const engine::ui::Text* label = plate->label.get();
    if (label && !label->enabled()) {
      enemy = plate->object().transform().parent() ? &plate->object().transform().parent()->object() : nullptr;
      EXPECT_EQ(plate->Alpha(), 0.f) << plate->object().path();
    }
  }
  ASSERT_NE(enemy, nullptr) << "no beaten enemy";

  // Thrown aside in an arc and ahead, never back over the runner; its root stays where it lies.
  auto* thrower = player->object().get<Game::Scripts::Feel::ThrowAside>();
  ASSERT_NE(thrower, nullptr);
  const engine::Vec3 lies = enemy->transform().position();
  float highest = 0.f;
  for (int i = 0; i < 40; ++i) {
    r.frame();
    highest = std::max(highest, thrower->DrawnOffset(*enemy).y);
  }
  const engine::Vec3 thrown = thrower->DrawnOffset(*enemy);
  EXPECT_NEAR(std::fabs(thrown.x), thrower->distance, 1e-3f);
  EXPECT_NEAR(thrown.z, thrower->ahead, 1e-3f);
  EXPECT_GT(highest, thrower->lift * 0.9f);
  const float side = lies.x - player->object().transform().position().x;
  if (std::fabs(side) > 0.05f) {
    EXPECT_GT(thrown.x * side, 0.f) << "thrown away from the runner";
  }
  EXPECT_EQ(enemy->transform().position(), lies);
}

}  // namespace
