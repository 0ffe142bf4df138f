/*
 * Checks how scenes are named and looked up, how a string list answers queries, and what happens
 * when a Gameplay scene comes alive. The name and list tests need no engine. The Gameplay tests
 * run on the scene manager fixture: they load a boot scene with a splash and a loading shield,
 * then create a Gameplay and watch it become the shared instance and clear both away. The boot
 * scene must be loaded first, since the manager and the splash panel come from it.
 */
#include "framework/scenes/scene_catalogue.h"

#include <gtest/gtest.h>

#include "framework/scenes/gameplay.h"
#include "framework/scenes/string_list.h"
#include "platform/tween/tweens.h"
#include "tests/framework/scenes/scene_manager_fixture.h"

namespace {

using Plumvane::SceneID;
using Plumvane::SceneNames;

TEST(SceneNamesTest, OnlyGameplayHasAUsableNameAndEverythingElseIsInvalid) {
  const std::vector<std::pair<int, std::string>> cases = {
      {1, "Gameplay"}, {0, "InvalidScene"}, {2, "InvalidScene"}, {-1, "InvalidScene"}, {1000, "InvalidScene"}};
  for (const auto& [id, name] : cases) EXPECT_EQ(SceneNames::GetSceneName(id), name) << "id " << id;
  EXPECT_EQ(Plumvane::ExtentionHelpers::GetName(SceneID::Gameplay), "Gameplay");
  // The two directions differ for GameManager: its id gives "InvalidScene", yet the reverse lookup
  // finds the id from the text "GameManager". END stands for "not found" there.
  EXPECT_EQ(Plumvane::ExtentionHelpers::GetName(SceneID::GameManager), "InvalidScene");
  EXPECT_EQ(Plumvane::ExtentionHelpers::GetName(SceneID::END), "InvalidScene");
}

TEST(SceneNamesTest, TheReverseLookupIsExactAndCaseSensitive) {
  using Plumvane::SceneManager;
  EXPECT_EQ(SceneManager::GetSceneID("Gameplay"), SceneID::Gameplay);
  EXPECT_EQ(SceneManager::GetSceneID("GameManager"), SceneID::GameManager);
  EXPECT_EQ(SceneManager::GetSceneID("gameplay"), SceneID::END);
  EXPECT_EQ(SceneManager::GetSceneID("Gameplay "), SceneID::END);
  EXPECT_EQ(SceneManager::GetSceneID(""), SceneID::END);
}

TEST(StringListTest, ContainsComparesExactlyAndTheIndexerRefusesPositionsOutside) {
  Plumvane::StringList empty;
  EXPECT_FALSE(empty.Contains(""));
  EXPECT_EQ(empty.Count(), 0);

  Plumvane::StringList list;
  list.strings = {"Enemy", "Boss", ""};
  EXPECT_EQ(list.Count(), 3);
  EXPECT_TRUE(list.Contains("Boss"));
  // An empty string is matched like any other entry: found here because the list holds one, not
  // found in the empty list above.
  EXPECT_TRUE(list.Contains(""));
  EXPECT_FALSE(list.Contains("boss"));
  EXPECT_FALSE(list.Contains("Boss "));
  EXPECT_EQ(list[1], "Boss");
  // With three entries the last valid index is 2, so 3 is the first position past the end.
  EXPECT_THROW((void)list[3], std::out_of_range);
  EXPECT_THROW((void)list[-1], std::out_of_range);
}

// ---------------------------------------------------------------- Gameplay

class GameplayTest : public frame_test::SceneManagerFixture {
 protected:
  void SetUp() override {
    SceneManagerFixture::SetUp();
    // The boot scene gains a loading screen and a splash panel, as authored in the game's boot scene.
    defineScene("BootWithSplash", [](engine::Engine& e, engine::SceneHandle s) {
      engine::Object& root = e.createObject("SceneManager", s);
      auto& manager = root.add<Plumvane::SceneManager>();
      engine::Object& loading = e.createObject("LoadingScreen", s);
      loading.setActive(false);
      auto& loadingImage = loading.add<engine::ui::Image>();
      auto& shield = loading.add<Plumvane::LoadingShield>();
      shield.image = &loadingImage;
      engine::Object& panel = e.createObject("SplashPanel", s);
      engine::Object& splash = e.createObject("Splash", panel.transform());
      // The manager's loadingScreen is the splash image, a child of the panel, and not the object
      // named LoadingScreen, which carries the shield. Fading the image and switching off the
      // panel are therefore separate effects.
      manager.loadingScreen = &splash.add<engine::ui::Image>();
      manager.loadingShield = &shield;
    });
    defineScene("Gameplay", [](engine::Engine& e, engine::SceneHandle s) {
      e.createObject("Level", s).add<Plumvane::Gameplay>();
    });
  }
  // Dereferences the search result unchecked, so BootWithSplash must be loaded before this is
  // called.
  engine::Object& splashPanel() { return *eng->findByName("SplashPanel"); }
};

TEST_F(GameplayTest, WhenCreatedItBecomesTheInstanceAndHidesTheLoadingScreenAndTheSplash) {
  loadNow("BootWithSplash");
  manager().ShowLoading();
  advance(0.5);
  EXPECT_EQ(Plumvane::Gameplay::Instance(), nullptr);

  manager().OpenScene(SceneID::Gameplay);
  frames(1);
  Plumvane::Gameplay* gameplay = Plumvane::Gameplay::Instance();
  ASSERT_NE(gameplay, nullptr);
  EXPECT_EQ(gameplay->CurrentState(), Plumvane::Gameplay::State::Init);
  EXPECT_EQ(manager().VisibleScenes(), (std::vector<Plumvane::Scene*>{gameplay}));
  EXPECT_TRUE(splashPanel().activeSelf()) << "the splash fades before its panel goes";
  // The splash is gone within 0.2 seconds, while the shield is only required to be off after a
  // further 0.3.
  advance(0.2);
  EXPECT_FALSE(splashPanel().activeSelf());
  EXPECT_FLOAT_EQ(manager().loadingScreen->color().a, 0.f);
  advance(0.3);
  EXPECT_FALSE(manager().loadingShield->object().activeSelf());
}

TEST_F(GameplayTest, HideSplashOnAnAlreadyHiddenPanelDoesNothing) {
  loadNow("BootWithSplash");
  splashPanel().setActive(false);
  const float before = manager().loadingScreen->color().a;
  manager().HideSplash();
  advance(0.5);
  EXPECT_EQ(manager().loadingScreen->color().a, before);
  // No running tween means that the call returned early, rather than starting a fade that happens
  // to leave the colour unchanged.
  EXPECT_EQ(eng->tweens().activeCount(), 0u);
}

TEST_F(GameplayTest, TheLastGameplayCreatedIsTheInstanceAndItsStateFollowsPlayWinLose) {
  loadNow("BootWithSplash");
  loadNow("Gameplay");
  Plumvane::Gameplay* first = Plumvane::Gameplay::Instance();
  engine::Object& second = eng->createObject("Second");
  auto& made = second.add<Plumvane::Gameplay>();
  EXPECT_NE(first, &made);
  EXPECT_EQ(Plumvane::Gameplay::Instance(), &made);
  made.Play();
  EXPECT_EQ(made.CurrentState(), Plumvane::Gameplay::State::Play);
  made.Lose();
  EXPECT_EQ(made.CurrentState(), Plumvane::Gameplay::State::Lose);
  // Win is accepted straight after Lose: the state simply follows the last call.
  made.Win();
  EXPECT_EQ(made.CurrentState(), Plumvane::Gameplay::State::Win);
}

}  // namespace
