/*
 * Checks how the configuration moves from its built-in values through a load of the defaults to a
 * second load after the remote fetch. Remote values or a dead network are set up before Init, then
 * frames are stepped: the loads come in frames 1 and 2, whether the fetch succeeds or not. Results
 * are read from the properties and from the trace, where reads of a single key mark the loads and
 * bus lines mark their announcements.
 */
#include "framework/services/config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "framework/data/event_manager.h"
#include "framework/services/ads.h"
#include "tests/framework/services/services_frame_fixture.h"

namespace {

using Plumvane::Config;
using services_frame_test::Strings;
using testing::ElementsAre;

class ConfigTest : public services_frame_test::ServicesFrameFixture {
 protected:
  Config& config() { return *Config::Instance(); }
  // The frames in which the values were loaded: each load reads the six keys.
  std::vector<int> loadFrames() const {
    std::vector<int> out;
    // One key stands for the whole load; matching all six would list a load's frame six times.
    for (const auto& line : traceOf("call"))
      if (line["svc"] == "remote_config" && line["fn"] == "GetValue" && line["args"][0] == "ironsource_id")
        out.push_back(line["f"].get<int>());
    return out;
  }
  std::vector<int> announcements() const {
    std::vector<int> out;
    for (const auto& line : traceOf("bus"))
      if (line["type"] == "ConfigsLoaded" && line["phase"] == "announce") out.push_back(line["f"].get<int>());
    return out;
  }
  // Holds before any load, after the load of the defaults and after a failed fetch. BannerEnabled
  // is checked too, though it is not among the six keys handed over.
  void expectDefaults() {
    EXPECT_FLOAT_EQ(config().InterstitialCappingTime(), 45.f);
    EXPECT_FLOAT_EQ(config().FirstInterstitialCappingTime(), 30.f);
    EXPECT_FLOAT_EQ(config().InterstitialRewardedVideoCappingTime(), 45.f);
    EXPECT_EQ(config().GamesForInterstitial(), 10);
    EXPECT_EQ(config().AdsAppKey(), "3c2e7b840");
    EXPECT_TRUE(config().CheatEnabled());
    EXPECT_TRUE(config().BannerEnabled());
  }
};

TEST_F(ConfigTest, BeforeAnyLoadEveryPropertyHasItsBuiltInValue) {
  expectDefaults();
  EXPECT_EQ(config().CurrentState(), Config::State::None);
  frames(5);
  expectDefaults();
  EXPECT_EQ(count("remote_config", "SetDefaultsAsync"), 0) << "nothing happens before Init";
}

TEST_F(ConfigTest, InitHandsTheSixDefaultsOverOnceInTheirOrder) {
  // Init is repeated at once and again after five frames, so both a start under way and a finished
  // one must ignore it.
  config().Init();
  config().Init();
  frames(5);
  config().Init();
  // The fixture's count() would take the completion lines too, since it compares service and
  // function names alone.
  int handedOver = 0;  // the calls, not their completion lines
  for (const auto& line : traceOf("call"))
    handedOver += (line["fn"] == "SetDefaultsAsync" && !line.contains("result")) ? 1 : 0;
  EXPECT_EQ(handedOver, 1);
  // The six keys with their defaults, in this order (the written line keeps it).
  EXPECT_THAT(rawTrace, testing::Contains(testing::HasSubstr(
                            R"("fn":"SetDefaultsAsync","args":[{"ironsource_id":"3c2e7b840","interstitial_capping_time":45.0,)"
                            R"("interstitial_reward_capping_time":45.0,"first_interstitial_capping_time":30.0,)"
                            R"("games_for_interstitial":10,"cheat_enabled":true}]})")));
}

TEST_F(ConfigTest, ValuesAreLoadedTwiceFirstTheDefaultsThenTheRemoteOnes) {
  // The reward capping time is left out to see its default of 45 kept; two values come as texts to
  // see them converted.
  remoteValues(R"({"games_for_interstitial":12,"interstitial_capping_time":60.5,"ironsource_id":"5d1a9e",
                   "cheat_enabled":"false","first_interstitial_capping_time":"20"})");
  config().Init();
  EXPECT_EQ(config().CurrentState(), Config::State::Initializing);
  frames(1);  // the defaults are set; the fetch has started
  EXPECT_EQ(config().CurrentState(), Config::State::Initialized);
  expectDefaults();
  frames(1);
  EXPECT_EQ(config().CurrentState(), Config::State::Fetched);
  EXPECT_EQ(config().GamesForInterstitial(), 12);
  EXPECT_FLOAT_EQ(config().InterstitialCappingTime(), 60.5f);
  EXPECT_FLOAT_EQ(config().FirstInterstitialCappingTime(), 20.f);
  EXPECT_FLOAT_EQ(config().InterstitialRewardedVideoCappingTime(), 45.f) << "not in the remote values";
  EXPECT_EQ(config().AdsAppKey(), "5d1a9e");
  EXPECT_FALSE(config().CheatEnabled());
  frames(3);
  EXPECT_EQ(loadFrames(), (std::vector<int>{1, 2}));
  EXPECT_EQ(announcements(), (std::vector<int>{1, 2}));
  EXPECT_FALSE(config().enabled()) << "off until a continuation switches it on again";

  // The advertising started at the first load, with the app key known then.
  EXPECT_EQ(count("ads", "init"), 1);
  // The remote key 5d1a9e arrives one frame later and starts nothing: the count above stays at
  // one.
  EXPECT_THAT(calls("ads", true), testing::Contains("init 3c2e7b840"));
  EXPECT_EQ(Plumvane::Ads::Instance()->CurrentState(), Plumvane::Ads::State::Initialized);
}

TEST_F(ConfigTest, WithoutNetworkTheFetchFailsAndTheValuesAreLoadedASecondTimeUnchanged) {
  offline();
  // The file still offers 12, so finding 10 afterwards shows that nothing was fetched. The Fetched
  // state means that the attempt has ended, not that it succeeded.
  remoteValues(R"({"games_for_interstitial":12})");
  config().Init();
  frames(4);
  EXPECT_EQ(config().CurrentState(), Config::State::Fetched);
  EXPECT_EQ(loadFrames(), (std::vector<int>{1, 2}));
  EXPECT_EQ(announcements(), (std::vector<int>{1, 2}));
  expectDefaults();
  EXPECT_EQ(count("ads", "init"), 1) << "Ads::Init does nothing the second time";
}

TEST_F(ConfigTest, RemoteValuesAreTakenAsTheServiceConvertsThem) {
  // A text without a number, "soon", gives 0 and not the default of 45, while "12.5" gives 12.5
  // and the number 1 gives true.
  remoteValues(R"({"games_for_interstitial":4294967301,"interstitial_capping_time":"soon",
                   "interstitial_reward_capping_time":"12.5","cheat_enabled":1,"banner_enabled":false})");
  config().Init();
  frames(3);
  EXPECT_EQ(config().GamesForInterstitial(), 5) << "the low 32 bits of 2^32 + 5";
  EXPECT_FLOAT_EQ(config().InterstitialCappingTime(), 0.f) << "no check is made here";
  EXPECT_FLOAT_EQ(config().InterstitialRewardedVideoCappingTime(), 12.5f);
  EXPECT_TRUE(config().CheatEnabled());
  EXPECT_TRUE(config().BannerEnabled()) << "not remote";
}

TEST_F(ConfigTest, ANumberBeyondAFloatStaysAtTheLargestFloatInsteadOfAnInfinity) {
  remoteValues(R"({"interstitial_capping_time":1e300,"first_interstitial_capping_time":-1e39,
                   "interstitial_reward_capping_time":3e38})");
  config().Init();
  frames(3);
  // Compared exactly, because EXPECT_FLOAT_EQ accepts neighbouring floats and infinity is the
  // neighbour of the largest float, so it would let an infinity pass.
  EXPECT_EQ(config().InterstitialCappingTime(), std::numeric_limits<float>::max());
  EXPECT_EQ(config().FirstInterstitialCappingTime(), -std::numeric_limits<float>::max());
  EXPECT_FLOAT_EQ(config().InterstitialRewardedVideoCappingTime(), 3e38f) << "within range: as served";
}

TEST_F(ConfigTest, ConfigsLoadedIsDeliveredOnTheBusOncePerLoad) {
  int delivered = 0;
  // The lambda captures nothing, so it can reach a static but not the local count. The pointer is
  // assigned separately because a static's initializer runs just once per process.
  static int* counter = nullptr;
  counter = &delivered;
  Plumvane::EventManager::Instance()->Subscribe(Plumvane::EventType::ConfigsLoaded,
                                                [](const std::any&) { ++*counter; });
  config().Init();
  frames(6);
  EXPECT_EQ(delivered, 2);
}

}  // namespace
