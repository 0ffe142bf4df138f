// The ways the game can come up, with the real scenes: the boot scene first (the program's
// road), the level scene booted on its own (`--scene Gameplay`), and the level scene opened
// before the boot scene (a designer opening the level first). In each, one configured scene
// manager ends up owning the level, and a press on the start screen's buttons never starts
// the run.
#include <gtest/gtest.h>

#include "framework/core/game_manager.h"
#include "framework/scenes/gameplay.h"
#include "framework/scenes/scene_manager.h"
#include "game/flow/screens.h"
#include "game/flow/settings_panel.h"
#include "game/level/level.h"
#include "platform/ui/button.h"
#include "platform/ui/layout.h"
#include "tests/e2e/level_world.h"

namespace {

using Game::Scripts::Level::Level;

struct Boot : e2e::LevelWorld {
  Boot() : LevelWorld(false) {}
  void loadBootScene() {
    std::string error;
    ASSERT_TRUE(w.loadContent("GameManager", &error)) << error;
  }
  // A finger down on the start screen's settings button, and up in the next frame.
  void tapSettings() {
    auto* screen = w.find("Start Screen")->get<Game::Scripts::Flow::StartScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->settingsButton.get());
    const auto quad = engine::ui::screenQuadOf(screen->settingsButton->object());
    ASSERT_TRUE(quad.has_value());
    w.touch(engine::TouchPhase::Began, quad->center().x, quad->center().y, 2);
    frame();
    w.touch(engine::TouchPhase::Ended, quad->center().x, quad->center().y, 2);
    frame();
  }
  bool panelOpen() { return w.find("Settings Panel")->get<Game::Scripts::Flow::SettingsPanel>()->IsOpen(); }
  // The managers at work: a manager made on demand and then taken over stays behind, retired.
  std::vector<Plumvane::SceneManager*> managers() {
    std::vector<Plumvane::SceneManager*> out;
    for (Plumvane::SceneManager* m : w.engine().findAll<Plumvane::SceneManager>(true))
      if (m->isActiveAndEnabled()) out.push_back(m);
    return out;
  }
};

TEST(BootPaths, GameplayOpenedBeforeTheBootSceneEndsWithOneConfiguredManagerOwningIt) {
  Boot b;
  b.load();  // the level scene first
  b.loadBootScene();
  b.frames(240);
  const auto managers = b.managers();
  ASSERT_EQ(managers.size(), 1u);
  Plumvane::SceneManager* manager = Plumvane::SceneManager::Instance();
  ASSERT_EQ(manager, managers.front());
  EXPECT_EQ(manager->object().name(), "SceneManager") << "the boot scene's own, with its splash and shields";
  ASSERT_NE(Plumvane::Gameplay::Instance(), nullptr);
  EXPECT_EQ(Plumvane::Gameplay::Instance()->object().path(), "SceneManager/scenes/Gameplay");
  EXPECT_EQ(b.w.engine().findAll<Plumvane::GameManager>(true).size(), 1u) << "the start-up object stays";
  EXPECT_FALSE(b.w.find("SplashPanel")->activeSelf()) << "the splash goes";
  EXPECT_NE(Level::Instance(), nullptr);
  // Later requests are carried out: a reload of the level comes back.
  manager->ReloadScene(Plumvane::SceneID::Gameplay);
  b.frames(240);
  int reloadEnds = 0;
  for (const auto& l : b.w.trace("action"))
    if (l["type"] == "ReloadScene" && l["phase"] == "end") ++reloadEnds;
  EXPECT_EQ(reloadEnds, 1);
  EXPECT_TRUE(b.w.errors().empty());
}

TEST(BootPaths, APressOnTheSettingsButtonNeverStartsTheRun) {
  struct Case {
    const char* path;
    bool bootScene;
  };
  for (Case c : {Case{"from the boot scene, while the splash is still fading out", true},
                 Case{"the level scene booted on its own, no event system in it", false}}) {
    SCOPED_TRACE(c.path);
    Boot b;
    if (c.bootScene) {
      b.loadBootScene();
      ASSERT_TRUE(b.runUntil([] { return Level::Instance() != nullptr; }, 240));
      ASSERT_TRUE(b.w.find("SplashPanel")->activeSelf());
    } else {
      b.load();
      b.frames(20);
    }
    b.tapSettings();
    EXPECT_EQ(Level::Instance()->CurrentState(), Level::State::Begin);
    EXPECT_TRUE(b.panelOpen());
    b.frames(30);
    EXPECT_EQ(Level::Instance()->CurrentState(), Level::State::Begin);
    EXPECT_TRUE(b.w.errors().empty());
  }
}

}  // namespace
