/*
 * Checks what AttributionTracker passes to the attribution service: the configuration and the
 * start in a fixed order at Init, then one token for each tracked event. Before Init, TrackEvent
 * makes no call at all. Init also asks for the advertising id; the answer comes through a callback
 * in a later frame and becomes the user id of the analytics service, which ties the two services
 * together.
 */
#include "framework/services/attribution_tracker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/services/primary_analytics.h"
#include "tests/framework/services/services_frame_fixture.h"

namespace {

using Plumvane::AttributionTracker;
using testing::ElementsAre;
using testing::IsEmpty;

class AttributionTrackerTest : public services_frame_test::ServicesFrameFixture {
 protected:
  AttributionTracker& tracker() { return *AttributionTracker::Instance(); }
  engine::services::analytics::LocalPrimaryAnalytics& primary() {
    // A cast to a reference throws std::bad_cast when another kind of primary service is
    // installed, so a wrong set-up fails the test at once.
    return dynamic_cast<engine::services::analytics::LocalPrimaryAnalytics&>(engine::services::analytics::primary());
  }
};

TEST_F(AttributionTrackerTest, EventsBeforeInitAreDroppedWithoutAnyCall) {
  AttributionTracker::TrackEvent(AttributionTracker::FsShown);
  AttributionTracker::TrackEvent(AttributionTracker::RwClicked, "place", "shop");
  EXPECT_FALSE(tracker().Initialized());
  EXPECT_THAT(calls("attribution"), IsEmpty());
}

TEST_F(AttributionTrackerTest, InitConfiguresAndStartsTheServiceInOrderThenAsksForTheAdvertisingId) {
  tracker().Init();
  EXPECT_TRUE(tracker().Initialized());
  // The helper writes a single text argument bare and anything else as JSON, hence "verbose"
  // without brackets but [false] with them.
  EXPECT_THAT(calls("attribution", true),
              ElementsAre(R"(AttributionConfig ["k7wq2zbd0m5e","production",true])", "setLogLevel verbose",
                          "setSendInBackground [false]", "setEventBufferingEnabled [false]",
                          "setLaunchDeferredDeeplink [true]", "setAttributionChangedDelegate [true]",
                          "start k7wq2zbd0m5e", "getAdvertisingId"));
}

TEST_F(AttributionTrackerTest, TheAuthoredLevelAndEnvironmentReachTheService) {
  // Both fields are read when Init builds the configuration, so they have to be set before it.
  tracker().logLevel = engine::services::attribution::LogLevel::Warn;
  tracker().environment = engine::services::attribution::Environment::Sandbox;
  tracker().Init();
  EXPECT_EQ(calls("attribution", true)[0], R"(AttributionConfig ["k7wq2zbd0m5e","sandbox",true])");
  EXPECT_EQ(calls("attribution", true)[1], "setLogLevel warn");
}

TEST_F(AttributionTrackerTest, AnInterstitialShownAndARewardedVideoWatchedSendTheSameToken) {
  tracker().Init();
  AttributionTracker::TrackEvent(AttributionTracker::FsShown);
  AttributionTracker::TrackEvent(AttributionTracker::RwWatched);
  AttributionTracker::TrackEvent(AttributionTracker::RwShown, "place", "shop");
  // FsShown and RwWatched are separate events to the caller but share one token, so the service
  // cannot tell them apart by it.
  EXPECT_THAT(reported(), ElementsAre("token c8yd1s", "token c8yd1s", "token b9zf4n"));

  std::ifstream in(temp.path() + "/data/services/attribution.jsonl");
  std::vector<nlohmann::json> kept;
  for (std::string line; std::getline(in, line);) kept.push_back(nlohmann::json::parse(line));
  // Of the Init calls only the start is kept in the file; the three events make up the rest.
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_EQ(kept[0]["call"], "start");
  EXPECT_EQ(kept[1]["token"], kept[2]["token"]);
  EXPECT_EQ(kept[3]["callback_parameters"], nlohmann::json::parse(R"([{"place":"shop"}])"));
}

TEST_F(AttributionTrackerTest, TheAdvertisingIdBecomesTheAnalyticsUserIdUnlessItIsEmpty) {
  const struct {
    const char* id;
    const char* userId;  // what the analytics service has afterwards
  } cases[] = {
      {"38400000-8cf0-11bd-b23e-10b96e40000d", "38400000-8cf0-11bd-b23e-10b96e40000d"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // A fresh trace for each row keeps the SetUserId call of the first row out of the count for
    // the second.
    TearDown();
    SetUp();
    useSettings(std::string(R"({"advertising_id":")") + c.id + "\"}");
    tracker().Init();
    EXPECT_THAT(calls("analytics"), IsEmpty()) << "the id arrives later, through the callback";
    frames(2);
    EXPECT_EQ(primary().userId(), c.userId);
    // The first character of an empty text is zero, so the expected count is 0 there and 1 for the
    // real id. The count is needed because an empty userId alone would not tell "not set" from
    // "set to empty".
    EXPECT_EQ(count("analytics", "SetUserId"), *c.id ? 1 : 0);
  }
}

}  // namespace
