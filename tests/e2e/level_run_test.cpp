// Level 1 as the player meets it: the Gameplay scene from content, run headless frame by frame.
#include <gtest/gtest.h>

#include <cmath>

#include "game/bot/autoplay.h"
#include "game/level/level.h"
#include "game/level/level_layout.h"
#include "game/level/outcome.h"
#include "game/characters/character_states.h"
#include "game/player/player.h"
#include "framework/scenes/scene_manager.h"
#include "platform/camera/camera.h"
#include "platform/ui/text.h"
#include "tests/e2e/level_world.h"

namespace {

using Game::Scripts::Character::Player;
using Game::Scripts::Level::Level;
// The base constructor has already loaded the scene when this body runs, so errors logged during
// loading are reported here, before the test's own steps. ADD_FAILURE is not fatal: the test still
// runs on and shows what else fails.
struct LevelRunWorld : e2e::LevelWorld {
  LevelRunWorld() {
    for (const auto& e : w.errors()) ADD_FAILURE() << e;
  }
};

TEST(LevelRun, TheSceneLoadsWithEverythingLaidOutUnderOneRoot) {
  LevelRunWorld r;
  // The root carries the scene object, and the scene manager takes it over as its visible
  // scene: whatever the level needs must be below that one root.
  Plumvane::Gameplay* root = Plumvane::Gameplay::Instance();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->object().name(), "Gameplay");
  Plumvane::SceneManager* manager = Plumvane::SceneManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(root->transform().parent(), manager->SceneNode());
  ASSERT_EQ(manager->VisibleScenes().size(), 1u);
  EXPECT_EQ(manager->VisibleScenes()[0], root);
  auto* layout = r.w.find("Track")->get<Game::Scripts::Level::LevelLayout>();
  // Fatal, because the file name, the tag counts and the goal position below mean little if
  // nothing was laid out.
  ASSERT_TRUE(layout->LaidOut());
  EXPECT_EQ(layout->LoadedFile(), "levels/level01.json");
  // Lower bounds: the level may gain objects without breaking the test, but not drop below these
  // counts.
  EXPECT_GE(r.w.engine().findAllWithTag("Enemy").size(), 10u);
  EXPECT_GE(r.w.engine().findAllWithTag("Glove").size(), 8u);
  EXPECT_GE(r.w.engine().findAllWithTag("Saw").size(), 6u);
  EXPECT_FLOAT_EQ(r.w.find("Goal")->transform().position().z, 190.f);
  ASSERT_NE(Player::Instance(), nullptr);
  EXPECT_EQ(Player::Instance()->object().path(), r.path("Player"));
  EXPECT_EQ(Player::Instance()->GetHp(), 1);
  // The player's marker went under the main canvas, inside the one root.
  EXPECT_EQ(Player::Instance()->Marker()->path(), r.path("Canvas/Player Marker"));
}

TEST(LevelRun, WithoutInputTheLevelStaysInBeginAndThePlayerIdles) {
  LevelRunWorld r;
  // Five seconds at 60 frames a second, with no touch sent.
  r.frames(300);
  EXPECT_EQ(Level::Instance()->CurrentState(), Level::State::Begin);
  const auto levels = r.w.trace("level");
  // A single entry shows that Begin was traced once and no other state after it.
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0]["state"], "Begin");
  const auto fired = r.w.triggersOf(r.path("Player"));
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].second, "Idle");
  EXPECT_EQ(Game::currentOutcome(r.w.engine()).kind, Game::LevelOutcome::Running);
  EXPECT_TRUE(r.w.errors().empty());
}

TEST(LevelRun, RunningStraightOnLosesAtTheFirstEnemy) {
  LevelRunWorld r;
  // No Ended follows, so the finger stays down for the whole run.
  r.w.touch(engine::TouchPhase::Began, 540, 600);  // press and never steer
  // runUntil steps a frame before each check and returns false after 1800 frames, so a run that is
  // never decided fails here instead of hanging.
  ASSERT_TRUE(r.runUntil([&] { return Game::currentOutcome(r.w.engine()).decided; }, 60 * 30));
  EXPECT_EQ(Game::currentOutcome(r.w.engine()).kind, Game::LevelOutcome::Lost);
  EXPECT_TRUE(r.w.logged("Find enemy"));
  EXPECT_EQ(Player::Instance()->GetHp(), 0);
}

TEST(LevelRun, TheBotWinsTheLevel) {
  LevelRunWorld r;
  // The scene is loaded by now but no frame has been stepped, so the bot has the input from the
  // first frame on.
  r.w.engine().input().setSource(Game::makeAutoplaySource(r.w.engine()));
  ASSERT_TRUE(r.runUntil([&] { return Game::currentOutcome(r.w.engine()).decided; }, 60 * 60));
  const Game::LevelOutcome out = Game::currentOutcome(r.w.engine());
  std::string route;
  // Gathers the player's traced numbers for the failure messages only: entries of 1 and then 6
  // give "1 6 ". The path check keeps out entries of other objects.
  for (const auto& l : r.w.trace("hp"))
    if (l["obj"] == r.path("Player")) route += std::to_string(l["hp"].get<int>()) + " ";
  EXPECT_EQ(out.kind, Game::LevelOutcome::Won) << "numbers on the way: " << route;
  EXPECT_GT(out.playerHp, 100) << "numbers on the way: " << route;
  EXPECT_TRUE(r.w.errors().empty());
}

TEST(LevelRun, TheGainPopsOverThePlayer) {
  LevelRunWorld r;
  r.w.engine().input().setSource(Game::makeAutoplaySource(r.w.engine()));
  engine::Object* gain = r.w.find("Level Up");
  ASSERT_NE(gain, nullptr);
  auto* text = gain->get<engine::ui::Text>();
  ASSERT_TRUE(r.runUntil([&] { return text->enabled(); }, 60 * 10)) << "no gain in the first ten seconds";
  Player* player = Player::Instance();
  const bool fight = player->CurrentState() == player->AttackState.get();
  r.w.frame();
  // On screen, the "+N" stands over the player, not over the track ahead of it: a won fight's
  // on its figure, a glove's above its head and plate, so the two never look alike.
  const engine::Camera* camera = engine::Camera::main();
  const engine::Vec3 at = player->transform().position();
  const engine::Vec3 feet = camera->worldToScreenPoint(at), head = camera->worldToScreenPoint(at + engine::Vec3{0.f, 2.2f, 0.f});
  const engine::Vec3 shown = gain->transform().position();
  EXPECT_GT(shown.y, feet.y);
  if (fight) {
    EXPECT_LT(shown.y, head.y + 60.f);
  } else {
    EXPECT_GT(shown.y, head.y + 60.f) << "a glove's gain stands clear of the plate";
    EXPECT_LT(shown.y, head.y + 500.f);
  }
  EXPECT_LT(std::abs(shown.x - feet.x), 150.f);
}

}  // namespace
