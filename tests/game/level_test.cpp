// The level's flow: what starts the run, what completes it, and the order of its step and the
// player's in the frame of the first press.
#include <gtest/gtest.h>

#include "game/characters/character_states.h"
#include "game/level/level.h"
#include "game/player/player.h"
#include "tests/game/support/fixtures.h"
#include "tests/game/support/game_world.h"

namespace {

using Game::Scripts::Character::Player;
using Game::Scripts::Level::Level;
using gametest::GameWorld;

std::vector<std::string> levelStates(const GameWorld& w) {
  std::vector<std::string> out;
  for (const auto& l : w.trace("level")) out.push_back(l["state"]);
  return out;
}

const char* kGoal = R"(, {"name": "Goal", "tag": "Goal", "position": [0, 0, 2],
    "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [8, 2, 1]}}]})";

TEST(Level, WaitsInBeginWithoutInput) {
  GameWorld w;
  w.loadText(gametest::playerScene());
  w.frames(300);
  EXPECT_EQ(Level::Instance()->CurrentState(), Level::State::Begin);
  EXPECT_EQ(levelStates(w), (std::vector<std::string>{"Begin"}));
  EXPECT_EQ(w.triggersOf("Player").size(), 1u);
  EXPECT_EQ(Player::Instance()->transform().localPosition().z, 0.f);
}

TEST(Level, AFingerAlreadyDownStartsTheRunInTheFirstFrame) {
  GameWorld w;
  w.touch(engine::TouchPhase::Began, 540, 400);
  w.frame();  // the finger is down before the level exists
  w.loadText(gametest::playerScene());
  w.frame();
  EXPECT_EQ(Level::Instance()->CurrentState(), Level::State::Play);
  EXPECT_EQ(Player::Instance()->CurrentState(), Player::Instance()->MoveState.get());
}

TEST(Level, AMouseButtonHeldFromBeforeDoesNotStartTheRunButAPressDoes) {
  GameWorld w;
  w.pointer(true, 540, 400);
  w.frame();
  w.loadText(gametest::playerScene());
  w.frames(10);
  EXPECT_EQ(Level::Instance()->CurrentState(), Level::State::Begin);
  w.pointer(false, 540, 400);
  w.frame();
  w.pointer(true, 540, 400);
  w.frame();
  EXPECT_EQ(Level::Instance()->CurrentState(), Level::State::Play);
}

TEST(Level, ARunStartedWithKeyAIsNotRestartedByTheFirstTouch) {
  GameWorld w;
  w.loadText(gametest::playerScene());
  w.key(engine::Key::A, true);
  w.frames(3);
  Player* p = Player::Instance();
  ASSERT_EQ(p->CurrentState(), p->MoveState.get());
  const auto movesBefore = w.trace("state").size();
  w.touch(engine::TouchPhase::Began, 540, 400);
  w.frame();
  EXPECT_EQ(Level::Instance()->CurrentState(), Level::State::Play);
  EXPECT_EQ(w.trace("state").size(), movesBefore) << "the player, already running, is unaffected";
}

TEST(Level, ReachingTheGoalCompletesOnceAndSwitchesCameras) {
  gametest::PlayerSceneOptions o;
  o.bossHp = 1;
  // A second goal where the jump puts the player: touched in the frame after the first.
  o.extra = std::string(kGoal) + R"(, {"name": "Goal 2", "tag": "Goal", "position": [0, 3, 1.2],
      "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [8, 1, 1]}}]})";
  GameWorld w;
  w.loadText(gametest::playerScene(o));
  w.frame();
  Level::Instance()->ChangeState(Level::State::Play);
  w.frames(60);
  EXPECT_EQ(w.countLogged("Detect goal"), 2) << "both goals were touched";
  EXPECT_EQ(levelStates(w), (std::vector<std::string>{"Begin", "Play", "Complete"}));
  EXPECT_TRUE(w.find("Boss Cam")->activeSelf());
  EXPECT_FALSE(w.find("Character Cam")->activeSelf());
}

TEST(Level, CompletesWithoutItsCameras) {
  gametest::PlayerSceneOptions o;
  o.withCameras = false;
  o.extra = kGoal;
  GameWorld w;
  w.loadText(gametest::playerScene(o));
  w.frame();
  Level::Instance()->ChangeState(Level::State::Play);
  w.frames(30);
  EXPECT_EQ(Level::Instance()->CurrentState(), Level::State::Complete);
  EXPECT_TRUE(w.errors().empty());
}

TEST(Level, ForceChangeLeavesAndEntersTheSameStateAndTheDelayedChangeWaits) {
  GameWorld w;
  w.loadText(gametest::playerScene());
  Level* level = Level::Instance();
  level->ForceChangeState(Level::State::Begin);
  EXPECT_EQ(levelStates(w), (std::vector<std::string>{"Begin", "Begin"}));
  w.frame();
  level->ChangeState(Level::State::Play, 0.5f);
  w.frames(29);
  EXPECT_EQ(level->CurrentState(), Level::State::Begin);
  w.frame();
  EXPECT_EQ(level->CurrentState(), Level::State::Play);
}

// The level's step runs before the player's: the press that starts the run is also the drag's
// anchor. Were it the other way round, the anchor would stay at the screen's left edge and a
// finger held at 700 would put the player at the clamp (7 units, clamped to 3).
TEST(Level, ThePressThatStartsTheRunIsTheDragAnchor) {
  GameWorld w;
  w.loadText(gametest::playerScene());
  w.frame();
  w.touch(engine::TouchPhase::Began, 700, 400);
  w.frame();
  Player* p = Player::Instance();
  EXPECT_FLOAT_EQ(p->DragAnchor().x, 700.f);
  EXPECT_FLOAT_EQ(p->transform().localPosition().x, 0.f);
  w.touch(engine::TouchPhase::Moved, 850, 400);
  w.frame();
  EXPECT_FLOAT_EQ(p->transform().localPosition().x, 1.5f);
}

}  // namespace
