/*
 * Runs the start-up component in a two-object boot scene and reads from the trace what it asked of
 * the services, and in which frame. The fixture defines both scenes in code; a test may choose the
 * answer of the dependency check, then loads Boot and runs frames. The check is requested during
 * the load, at frame 0, and answered at frame 1, so the settings must be in place before the load.
 * A good answer leads to one request for Gameplay, while a failure status leaves the component
 * enabled and the request unmade.
 */
#include "framework/core/game_manager.h"

#include <set>

#include <gtest/gtest.h>

#include "framework/scenes/gameplay.h"
#include "framework/scenes/scene_manager.h"
#include "framework/services/attribution_tracker.h"
#include "framework/services/config.h"
#include "platform/services/analytics_collection.h"
#include "tests/framework/core/frame_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// Defining a scene just stores its builder, so a test can still change the settings or replace a
// scene's content before it loads anything.
class GameManagerTest : public frame_test::FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    defineScene("Boot", [](engine::Engine& e, engine::SceneHandle s) {
      e.createObject("GameManager", s).add<Plumvane::GameManager>();
      e.createObject("SceneManager", s).add<Plumvane::SceneManager>();
    });
    defineScene("Gameplay", [](engine::Engine& e, engine::SceneHandle s) {
      e.createObject("Level", s).add<Plumvane::Gameplay>();
    });
  }
  // Call this after SetUp, which resets the settings, and before loading Boot, which starts the
  // check.
  void checkOutcome(const std::string& status) {
    engine::services::Settings settings;
    settings.dependency_check = status;
    engine::services::setSettings(settings);
  }
  // "svc.fn" of the start-up sequence's own call lines, with the result where the line has one.
  // The services it starts (remote configuration, attribution) trace their own calls.
  Strings calls() const {
    // An allow-list keeps the expected sequences stable when another service adds calls of its own
    // to the trace.
    const std::set<std::string> own = {"setTargetFrameRate", "CheckAndFixDependenciesAsync", "Init",
                                        "SetAnalyticsCollectionEnabled"};
    Strings out;
    for (const auto& line : traceOf("call")) {
      if (!own.count(line["fn"].get<std::string>())) continue;
      // The name "Init" is not unique to the social service, so the service is compared as well.
      if (line["fn"] == "Init" && line["svc"] != "social") continue;
      std::string text = line["svc"].get<std::string>() + "." + line["fn"].get<std::string>();
      // dump() keeps the JSON quotes, so a result of available at frame 1 reads:
      // analytics.CheckAndFixDependenciesAsync -> "available" @1.
      if (line.contains("result")) text += " -> " + line["result"].dump();
      out.push_back(text + " @" + std::to_string(line["f"].get<int>()));
    }
    return out;
  }
  // Counts requests, not loads: a request for a scene that is already there has a "start" line
  // too.
  int gameplayRequests() const {
    int n = 0;
    for (const auto& line : traceOf("action"))
      n += (line["type"] == "OpenScene" && line["scene"] == "Gameplay" && line["phase"] == "start") ? 1 : 0;
    return n;
  }
  // The true is needed because the component disables itself after a successful check. Boot must
  // have been loaded, since front() on an empty list is undefined.
  Plumvane::GameManager* startUp() { return eng->findAll<Plumvane::GameManager>(true).front(); }
};

TEST_F(GameManagerTest, ACheckThatSucceedsLeadsOnTheNextFrameToOneInitOfEachServiceAndOneGameplayRequest) {
  loadNow("Boot");
  // Already set before the first frame has run, as the @0 of its call line also shows.
  EXPECT_EQ(eng->time().targetFrameRate, 60);
  frames(30);
  // The request has one line at frame 0 and its answer another at frame 1; collection is switched
  // on in the frame of the answer, not before.
  EXPECT_EQ(calls(), (Strings{"device.setTargetFrameRate @0", "analytics.CheckAndFixDependenciesAsync @0",
                              "social.Init @0", "analytics.CheckAndFixDependenciesAsync -> \"available\" @1",
                              "analytics.SetAnalyticsCollectionEnabled @1"}));
  EXPECT_TRUE(Plumvane::GameManager::PlatformReady.load());
  EXPECT_TRUE(engine::services::analytics::analyticsCollectionEnabled());
  EXPECT_EQ(gameplayRequests(), 1);
  EXPECT_FALSE(startUp()->enabled()) << "the wait step runs no more";
  EXPECT_NE(Plumvane::Config::Instance()->CurrentState(), Plumvane::Config::State::None);
  EXPECT_TRUE(Plumvane::AttributionTracker::Instance()->Initialized());
  ASSERT_NE(Plumvane::Gameplay::Instance(), nullptr);
  EXPECT_EQ(Plumvane::SceneManager::Instance()->VisibleScenes(),
            (std::vector<Plumvane::Scene*>{Plumvane::Gameplay::Instance()}));
}

TEST_F(GameManagerTest, AnyFailureStatusLeavesTheStartUpObjectPollingAndGameplayUnrequested) {
  for (const std::string status : {"unavailable", "missing", "update_required", "permission_denied"}) {
    SCOPED_TRACE(status);
    // The test framework has already run SetUp once, so each round first closes that engine and
    // then opens a new one. Without this, the call lines of the previous status would still be in
    // the trace.
    TearDown();
    SetUp();
    checkOutcome(status);
    loadNow("Boot");
    // Two seconds of game time, far beyond the frame 1 in which the answer arrives, so a late
    // request would show up.
    frames(120);
    EXPECT_FALSE(Plumvane::GameManager::PlatformReady.load());
    EXPECT_FALSE(engine::services::analytics::analyticsCollectionEnabled());
    EXPECT_TRUE(startUp()->enabled());
    EXPECT_EQ(gameplayRequests(), 0);
    // The list ends with the answer: no SetAnalyticsCollectionEnabled line may follow a failure.
    EXPECT_EQ(calls(), (Strings{"device.setTargetFrameRate @0", "analytics.CheckAndFixDependenciesAsync @0",
                                "social.Init @0",
                                "analytics.CheckAndFixDependenciesAsync -> \"" + status + "\" @1"}));
    EXPECT_TRUE(logs.empty()) << "a failed check is not logged";
  }
}

TEST_F(GameManagerTest, WithGameplayAlreadyLoadedAndAdoptedTheRequestEndsAtOnceWithoutLoading) {
  // A plain scene object: a Gameplay object made before any scene manager would call one into
  // being itself (to hide the splash), and the boot scene's manager would then be a second one.
  defineScene("Gameplay", [](engine::Engine& e, engine::SceneHandle s) { e.createObject("Level", s).add<Plumvane::Scene>(); });
  // The definition above has replaced the fixture's content for the same name. This load must come
  // before Boot, so that the level already exists when the request is made.
  loadNow("Gameplay");
  loadNow("Boot");
  frames(3);
  EXPECT_EQ(gameplayRequests(), 1);
  EXPECT_EQ(sceneOps("load", "Gameplay"), 1) << "only the load before the boot scene";
  // Start and end carry the same frame number, so the request finished without waiting for a load.
  EXPECT_EQ(actions(), (Strings{"start OpenScene Gameplay @1", "end OpenScene Gameplay @1"}));
}

}  // namespace
