// The monetisation path from launch: the start-up object starts the remote configuration and
// attribution, the configuration loads twice and starts the advertising, which loads its first
// interstitial 3 s later; every service keeps what it received in the data folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/core/game_manager.h"
#include "framework/scenes/gameplay.h"
#include "framework/scenes/scene_manager.h"
#include "framework/services/ads.h"
#include "tests/framework/services/services_frame_fixture.h"

namespace {

using services_frame_test::Strings;
using testing::HasSubstr;

class StartUpServicesTest : public services_frame_test::ServicesFrameFixture {
 protected:
  void SetUp() override {
    // The base comes first: it installs the trace listener, so rawTrace already records when the
    // test loads the scene.
    ServicesFrameFixture::SetUp();
    // Defining a scene only stores how to build it; the objects appear when the test loads "Boot".
    defineScene("Boot", [](engine::Engine& e, engine::SceneHandle s) {
      e.createObject("GameManager", s).add<Plumvane::GameManager>();
      e.createObject("SceneManager", s).add<Plumvane::SceneManager>();
    });
    defineScene("Gameplay", [](engine::Engine& e, engine::SceneHandle s) { e.createObject("Level", s).add<Plumvane::Gameplay>(); });
  }
  // Index in the written trace of the first line containing `text`, or -1.
  long indexOf(const std::string& text, long from = 0) const {
    // A failed earlier search passed in as -1 turns into the largest size_t, so the loop does not
    // run and the result is -1 again. One missing step thus carries through the searches chained
    // to it.
    for (std::size_t i = static_cast<std::size_t>(from); i < rawTrace.size(); ++i)
      if (rawTrace[i].find(text) != std::string::npos) return static_cast<long>(i);
    return -1;
  }
  // Counts lines, not occurrences: two matches within one line count once.
  int countLines(const std::string& text) const {
    int n = 0;
    for (const auto& line : rawTrace) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
};

TEST_F(StartUpServicesTest, FromLaunchToTheFirstInterstitialLoadInOrder) {
  loadNow("Boot");
  // At 1/60 s a frame this is ten seconds, well past the 3 s wait for the first interstitial.
  frames(600);

  // The opening brace in the pattern limits the count to lines that carry the defaults themselves.
  ASSERT_EQ(countLines(R"("fn":"SetDefaultsAsync","args":[{)"), 1);
  long defaults = indexOf(
      R"("svc":"remote_config","fn":"SetDefaultsAsync","args":[{"ironsource_id":"3c2e7b840","interstitial_capping_time":45.0,)"
      R"("interstitial_reward_capping_time":45.0,"first_interstitial_capping_time":30.0,"games_for_interstitial":10,)"
      R"("cheat_enabled":true}]})");
  ASSERT_GE(defaults, 0);
  long firstLoad = indexOf(R"("fn":"GetValue","args":["ironsource_id"])", defaults);
  long firstAnnounce = indexOf(R"("ev":"bus","type":"ConfigsLoaded","phase":"announce")", firstLoad);
  long adsInit = indexOf(R"("svc":"ads","fn":"init","args":["3c2e7b840"])", firstAnnounce);
  // Starts one line after the first load, which would otherwise be found again. It does not start
  // from adsInit, so the comparison of the two below is a real check.
  long secondLoad = indexOf(R"("fn":"GetValue","args":["ironsource_id"])", firstLoad + 1);
  long secondAnnounce = indexOf(R"("ev":"bus","type":"ConfigsLoaded","phase":"announce")", secondLoad);
  // Searched from the start of the trace, so an interstitial loaded too early would be found and
  // break the order below.
  long firstInterstitial = indexOf(R"("svc":"ads","fn":"loadInterstitial")");
  // A step that was not found has index -1, which is below the one before it, so this chain fails
  // for a missing step as well as for a wrong order.
  EXPECT_LT(defaults, firstLoad);
  EXPECT_LT(firstLoad, firstAnnounce);
  EXPECT_LT(firstAnnounce, adsInit);
  EXPECT_LT(adsInit, secondLoad);
  EXPECT_LT(secondLoad, secondAnnounce);
  EXPECT_LT(secondAnnounce, firstInterstitial);
  // The order alone would not notice repeated steps: two loads and two announcements are expected,
  // but one advertising start and one interstitial load.
  EXPECT_EQ(countLines(R"("fn":"GetValue","args":["ironsource_id"])"), 2);
  EXPECT_EQ(countLines(R"("ev":"bus","type":"ConfigsLoaded","phase":"announce")"), 2);
  EXPECT_EQ(countLines(R"("svc":"ads","fn":"init")"), 1);
  EXPECT_EQ(countLines(R"("svc":"ads","fn":"loadInterstitial")"), 1);

  double initTime = nlohmann::json::parse(rawTrace[static_cast<std::size_t>(adsInit)])["t"].get<double>();
  double loadTime = nlohmann::json::parse(rawTrace[static_cast<std::size_t>(firstInterstitial)])["t"].get<double>();
  // The load can only happen on a frame, so it may come up to one frame after the 3 s are over, at
  // about 3.017 s. The extra 1e-6 absorbs rounding.
  EXPECT_NEAR(loadTime - initTime, 3.0, 1.0 / 60 + 1e-6);

  for (const char* file : {"services/analytics.jsonl", "services/attribution.jsonl"})
    EXPECT_TRUE(std::filesystem::exists(temp.path() + "/data/" + file)) << file;
  // Read at the end, so a warning or error from any step of the launch fails the test.
  EXPECT_TRUE(logsAt(engine::LogLevel::Warning).empty());
  EXPECT_TRUE(logsAt(engine::LogLevel::Error).empty());
}

}  // namespace
