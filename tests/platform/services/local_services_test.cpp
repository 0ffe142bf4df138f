// The local analytics, design-event and attribution services: what they keep in the data
// folder, what they trace, and on which frame their answers arrive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/services/analytics_collection.h"
#include "platform/services/attribution.h"
#include "platform/services/design_events.h"
#include "platform/services/primary_analytics.h"
#include "platform/services/record_file.h"
#include "tests/platform/services/services_fixture.h"

namespace engine::services {
namespace {

using services_test::ServicesFixture;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class LocalServicesTest : public ServicesFixture {};

TEST_F(LocalServicesTest, AnalyticsCollectsNothingUntilCollectionIsSwitchedOnFromAnyThread) {
  auto& service = analytics::primary();
  // With collection off the call still succeeds and is traced, but no record is kept, so a caller
  // cannot tell from the result that the event was dropped.
  EXPECT_TRUE(service.LogEvent("before").ok());
  EXPECT_THAT(records(std::string(kAnalyticsRecords)), IsEmpty());

  // The start-up sequence switches collection on from the dependency check's worker thread.
  std::thread worker([] { analytics::SetAnalyticsCollectionEnabled(true); });
  worker.join();
  // The switch itself takes effect at once, whichever thread sets it; only its trace line is held
  // back until a frame.
  EXPECT_TRUE(analytics::analyticsCollectionEnabled());
  EXPECT_THAT(functions("call", "analytics"), ElementsAre("LogEvent")) << "the switch's line waits for the main thread";
  frames(1);
  EXPECT_THAT(functions("call", "analytics"), ElementsAre("LogEvent", "SetAnalyticsCollectionEnabled"));

  ASSERT_TRUE(service.LogEvent("ad_rw_clicked", {{"place", "shop"}, {"level", "3"}}).ok());
  ASSERT_TRUE(service.LogEvent("ad_fs_shown").ok());
  service.SetUserId("user-1");
  auto kept = records(std::string(kAnalyticsRecords));
  // The switch, two events and the user id make four. The event logged as "before" is not added
  // afterwards.
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_EQ(kept[0]["call"], "SetAnalyticsCollectionEnabled");
  EXPECT_EQ(kept[0]["enabled"], true);
  // The switch was set before any frame had run, yet its record carries frame 1, the frame in
  // which the main thread took it up.
  EXPECT_EQ(kept[0]["frame"], 1);
  EXPECT_EQ(kept[1]["name"], "ad_rw_clicked");
  // Parameters are a list of one-key objects, which keeps the order they were given in. One object
  // parsed by nlohmann::json would come back sorted, with level before place.
  EXPECT_EQ(kept[1]["parameters"], nlohmann::json::parse(R"([{"place":"shop"},{"level":"3"}])"));
  EXPECT_EQ(kept[2]["name"], "ad_fs_shown");
  EXPECT_FALSE(kept[2].contains("parameters"));
  EXPECT_EQ(kept[3]["user_id"], "user-1");

  auto traced = lines("call", "analytics");
  // Index 2 because "before" and the switch were traced first; the parameters have the same shape
  // here as in the record.
  EXPECT_EQ(traced[2]["args"], nlohmann::json::parse(R"(["ad_rw_clicked",[{"place":"shop"},{"level":"3"}]])"));
}

TEST_F(LocalServicesTest, AnEventThatCannotBeKeptFailsWithTheFileNamed) {
  // Collection has to be on, or the event would be dropped with a successful result and the write
  // never tried.
  analytics::SetAnalyticsCollectionEnabled(true);
  // The data folder's place is taken by a file: nothing can be written under it.
  std::string blocked = temp.file("blocked");
  testing_storage::spit(blocked, "not a folder");
  DataFolder::setCurrent(blocked);
  analytics::CallResult result = analytics::primary().LogEvent("ad_fs_shown");
  EXPECT_FALSE(result.ok());
  EXPECT_THAT(result.error, HasSubstr("ad_fs_shown"));
  EXPECT_THAT(result.error, HasSubstr("blocked"));
  auto traced = lines("call", "analytics");
  ASSERT_FALSE(traced.empty());
  // The trace carries the same text as the caller receives, so the two can be matched.
  EXPECT_EQ(traced.back()["error"], result.error);
}

TEST_F(LocalServicesTest, RecordsStayInsideTheDataFolderAndAppendToWhatIsThere) {
  std::string error;
  // A record takes its frame and time when callRecord builds it: this one in frame 0, the second
  // after three frames of 1/60 s, which gives frame 3 and 3/60 = 0.05 s.
  Record line = callRecord("one");
  ASSERT_TRUE(appendRecord("services/x.jsonl", line, &error)) << error;
  frames(3);
  ASSERT_TRUE(appendRecord("services/x.jsonl", callRecord("two"), &error)) << error;
  auto kept = records("services/x.jsonl");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0]["call"], "one");
  EXPECT_EQ(kept[0]["frame"], 0);
  EXPECT_EQ(kept[1]["frame"], 3);
  EXPECT_DOUBLE_EQ(kept[1]["time"].get<double>(), 0.05);

  EXPECT_FALSE(appendRecord("../escape.jsonl", line, &error));
  // The data folder is a subfolder of the temp folder, so a path that climbs one level would end
  // up here.
  EXPECT_FALSE(std::filesystem::exists(temp.file("escape.jsonl")));
}

TEST_F(LocalServicesTest, DesignEventsAreKeptByIdentifier) {
  design_events::service().Initialize();
  design_events::service().NewDesignEvent("ad_fs_requested");
  auto kept = records(std::string(kDesignEventRecords));
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0]["call"], "Initialize");
  EXPECT_EQ(kept[1]["event_id"], "ad_fs_requested");
  // An event given no value has no such field at all, rather than a null or a zero.
  EXPECT_FALSE(kept[1].contains("value"));
  EXPECT_THAT(functions("call", "design_events"), ElementsAre("Initialize", "NewDesignEvent"));
}

TEST_F(LocalServicesTest, AttributionKeepsItsStartAndTheEventsAfterIt) {
  using namespace attribution;
  service().trackEvent(AttributionEvent("c8yd1s"));
  EXPECT_THAT(records(std::string(kAttributionRecords)), IsEmpty()) << "dropped before the start";

  int changes = 0;
  AttributionConfig config("k7wq2zbd0m5e", Environment::Sandbox, true);
  config.setLogLevel(LogLevel::Verbose);
  config.setAttributionChangedDelegate([&](const Attribution& a) {
    // Counting the calls, rather than setting a flag, lets the check after the frames catch a
    // delegate that is called twice.
    ++changes;
    EXPECT_EQ(a.trackerName, "Organic");
  });
  service().start(config);
  AttributionEvent event("w5tq3m");
  event.addCallbackParameter("place", "shop");
  service().trackEvent(event);
  EXPECT_EQ(changes, 0) << "nothing is called back inside the call";
  // Two frames are run so that a callback repeated on the second would raise the count to 2.
  frames(2);
  EXPECT_EQ(changes, 1);

  auto kept = records(std::string(kAttributionRecords));
  // The event tracked before the start stays dropped: starting does not bring it back, so only the
  // start and the later event are here.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0]["call"], "start");
  EXPECT_EQ(kept[0]["app_token"], "k7wq2zbd0m5e");
  EXPECT_EQ(kept[0]["environment"], "sandbox");
  EXPECT_EQ(kept[0]["log_level"], "verbose");
  EXPECT_EQ(kept[1]["token"], "w5tq3m");
  EXPECT_EQ(kept[1]["callback_parameters"], nlohmann::json::parse(R"([{"place":"shop"}])"));
  EXPECT_THAT(functions("callback", "attribution"), ElementsAre("attributionChanged"));
}

TEST_F(LocalServicesTest, TheAdvertisingIdArrivesThroughItsCallbackOnTheNextFrame) {
  settings(R"({"advertising_id":"38400000-8cf0-11bd-b23e-10b96e40000d"})");
  std::vector<std::string> delivered;
  attribution::service().getAdvertisingId([&](const std::string& id) { delivered.push_back(id); });
  EXPECT_THAT(delivered, IsEmpty());
  frames(1);
  EXPECT_THAT(delivered, ElementsAre("38400000-8cf0-11bd-b23e-10b96e40000d"));

  // A device without one (limited ad tracking) gives an empty text.
  settings(R"({"advertising_id":""})");
  attribution::service().getAdvertisingId([&](const std::string& id) { delivered.push_back(id); });
  frames(1);
  // The list grows over both requests, so it also shows that each was answered exactly once.
  EXPECT_THAT(delivered, ElementsAre("38400000-8cf0-11bd-b23e-10b96e40000d", ""));
}

}  // namespace
}  // namespace engine::services
