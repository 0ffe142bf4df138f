// The real boot scene (content/scenes/GameManager.json) through the scene loader, with a small
// stand-in for the gameplay scene: the road from the start-up object to the level.
#include <algorithm>

#include <gtest/gtest.h>

#include "framework/core/game_manager.h"
#include "framework/scenes/gameplay.h"
#include "framework/scenes/scene_manager.h"
#include "platform/content/content_files.h"
#include "platform/content/scene_loader.h"
#include "tests/framework/core/frame_fixture.h"

namespace {

// Adds to the base fixture the real content files and a copy of the trace as unparsed text. The
// static helpers build predicates over trace lines, which find() uses for order and count() for
// number.
class BootTest : public frame_test::FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    engine::content::setRoots({std::string(PLUMVANE_SOURCE_DIR) + "/content", PLUMVANE_TEST_DATA_DIR});
    // One test calls SetUp a second time on the same object, so the text of the earlier run has to
    // go here.
    rawTrace.clear();
    // Feeds the parsed trace as the base fixture's listener does, and keeps the text too, since
    // parsing would hide differences in the bytes.
    eng->trace().setListener([this](const std::string& line) {
      rawTrace.push_back(line);
      trace.push_back(nlohmann::json::parse(line));
    });
  }

  // Puts the file-based scene builder in place of the base fixture's, which knows just the scenes
  // defined in code. Both names must be in the catalogue before the load, because the boot scene
  // later asks for "Gameplay" by name.
  void bootGame() {
    eng->setSceneBuilder(engine::content::sceneBuilder());
    eng->catalogue().add("GameManager", "scenes/GameManager.json");
    eng->catalogue().add("Gameplay", "scenes-frame/Gameplay.json");
    loadNow("GameManager");
  }

  // The index of the first trace line after `from` for which `match` holds, or -1.
  template <class Match>
  int find(Match match, int from = 0) const {
    // The line at the starting index is itself tried. A start of -1, left by an earlier search
    // that failed, is raised to 0, so chained searches never index below the trace.
    for (int i = std::max(from, 0); i < static_cast<int>(trace.size()); ++i)
      if (match(trace[static_cast<std::size_t>(i)])) return i;
    return -1;
  }
  static auto call(const char* fn) {
    // The answer to a call is traced under the same function name with a "result"; leaving those
    // out picks the moment of the request.
    return [fn](const nlohmann::json& l) { return l["ev"] == "call" && l["fn"] == fn && !l.contains("result"); };
  }
  static auto action(const char* type, const char* phase) {
    return [type, phase](const nlohmann::json& l) {
      // The event kind is tested first because reading a missing key from a const json is not
      // allowed, and other kinds of line need not have "type" or "phase".
      return l["ev"] == "action" && l["type"] == type && l["scene"] == "Gameplay" && l["phase"] == phase;
    };
  }
  static auto scene(const char* op) {
    return [op](const nlohmann::json& l) { return l["ev"] == "scene" && l["op"] == op && l["scene"] == "Gameplay"; };
  }
  static auto splashOff() {
    return [](const nlohmann::json& l) { return l["ev"] == "active" && l["obj"] == "Overlay/SplashPanel" && l["active"] == false; };
  }
  int count(const std::function<bool(const nlohmann::json&)>& match) const {
    return static_cast<int>(std::count_if(trace.begin(), trace.end(), match));
  }

  std::vector<std::string> rawTrace;
};

TEST_F(BootTest, TheBootSceneOpensGameplayOnceAndTheSplashGoesInThatOrder) {
  bootGame();
  frames(600);
  // Each search starts where the one before ended, so the events have to be found in this order. A
  // missing event gives -1, which then fails its comparison below.
  const int check = find(call("CheckAndFixDependenciesAsync"));
  const int start = find(action("OpenScene", "start"), check);
  const int load = find(scene("load"), start);
  const int loaded = find(scene("loaded"), load);
  const int end = find(action("OpenScene", "end"), loaded);
  const int splash = find(splashOff(), end);
  EXPECT_GE(check, 0);
  EXPECT_GT(start, check);
  EXPECT_GT(load, start);
  EXPECT_GT(loaded, load);
  EXPECT_GT(end, loaded);
  EXPECT_GT(splash, end);
  EXPECT_EQ(count(action("OpenScene", "start")), 1);
  EXPECT_EQ(count(scene("load")), 1);

  auto* manager = Plumvane::SceneManager::Instance();
  ASSERT_NE(manager, nullptr);
  Plumvane::Gameplay* gameplay = Plumvane::Gameplay::Instance();
  ASSERT_NE(gameplay, nullptr);
  // The path shows that the scene manager has taken the level's root under its own object, which
  // is why the engine scene can be gone while "Level" is still found.
  EXPECT_EQ(gameplay->object().path(), "SceneManager/scenes/Gameplay");
  EXPECT_NE(eng->findByName("Level"), nullptr);
  EXPECT_EQ(eng->findByName("Left behind"), nullptr) << "the rest of the engine scene was unloaded";
  EXPECT_EQ(eng->sceneByName("Gameplay"), nullptr);
  EXPECT_FALSE(eng->findByName("LoadingScreen")->activeSelf());
  EXPECT_TRUE(logsAt(engine::LogLevel::Error).empty());
  EXPECT_TRUE(logsAt(engine::LogLevel::Warning).empty());
}

TEST_F(BootTest, WithTheDependencyCheckFailingGameplayIsNeverRequestedAndTheStartUpObjectKeepsPolling) {
  engine::services::Settings settings;
  settings.dependency_check = "unavailable";
  // This has to come after SetUp, which restores the default settings, and before the boot, which
  // already asks for the check.
  engine::services::setSettings(settings);
  bootGame();
  frames(600);
  EXPECT_EQ(count(action("OpenScene", "start")), 0);
  EXPECT_EQ(count(scene("load")), 0);
  EXPECT_EQ(count(splashOff()), 0);
  // Passing true takes in disabled components as well, so a start-up object that had switched
  // itself off would still be found and fail the enabled check below.
  auto gameManagers = eng->findAll<Plumvane::GameManager>(true);
  ASSERT_EQ(gameManagers.size(), 1u);
  EXPECT_TRUE(gameManagers[0]->enabled());
  EXPECT_TRUE(eng->findByName("SplashPanel")->activeSelf());
}

TEST_F(BootTest, TwoBootsGiveTheSameTraceByteForByte) {
  bootGame();
  frames(120);
  // Copied before the second SetUp clears the member.
  std::vector<std::string> first = rawTrace;
  // A full teardown ends the engine and the framework's run state, so the second boot counts
  // frames from 0 again and gets a new data folder. The test framework's own TearDown later cleans
  // up this second run.
  TearDown();
  SetUp();
  bootGame();
  frames(120);
  EXPECT_EQ(rawTrace, first);
}

}  // namespace
