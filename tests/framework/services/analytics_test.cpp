/*
 * Checks how one LogEvent call is split between two services. The design-event service gets the
 * bare name at once, while the primary service gets the name with its parameters, and only when
 * the platform is ready. Until then the events wait in a queue that the first ready frame empties,
 * so the order of logging, platformReady and frames decides what a test sees. Results are read
 * from the trace, with frame numbers, and from the file written by the local primary service.
 */
#include "framework/services/analytics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/services/analytics_collection.h"
#include "tests/framework/services/services_frame_fixture.h"

namespace {

using Plumvane::Analytics;
using services_frame_test::Strings;
using testing::ElementsAre;
using testing::IsEmpty;
namespace analytics = engine::services::analytics;

// A primary service that fails for the events named, as a real one may (no network, bad name).
class FailingPrimary : public analytics::PrimaryAnalytics {
 public:
  explicit FailingPrimary(std::set<std::string> failing) : failing_(std::move(failing)) {}

 protected:
  analytics::CallResult doLogEvent(const std::string& name, const std::vector<analytics::Parameter>*) override {
    // A non-empty text marks the call as failed, and Analytics logs it behind its own prefix; the
    // empty result below means success.
    if (failing_.count(name)) return {"the event '" + name + "' was refused"};
    return {};
  }
  void doSetUserId(const std::string&) override {}

 private:
  std::set<std::string> failing_;
};

class AnalyticsTest : public services_frame_test::ServicesFrameFixture {
 protected:
  Analytics& analyticsService() { return *Analytics::Instance(); }
  // The primary service's events as "name p=v ...", with the frame they were sent in.
  Strings primaryEvents() const {
    Strings out;
    for (const auto& line : traceOf("call")) {
      if (line["svc"] != "analytics" || line["fn"] != "LogEvent") continue;
      std::string text = line["args"][0].get<std::string>();
      // An event without parameters has the name as its only argument. Otherwise the second
      // argument is an array of one-key objects, which keeps the parameters in the order they were
      // given.
      if (line["args"].size() > 1)
        for (const auto& p : line["args"][1])
          for (auto it = p.begin(); it != p.end(); ++it) text += " " + it.key() + "=" + it.value().get<std::string>();
      // An event "second" with place "shop" sent in frame 6 becomes "second place=shop @6".
      out.push_back(text + " @" + std::to_string(line["f"].get<int>()));
    }
    return out;
  }
};

TEST_F(AnalyticsTest, EventsBeforeThePlatformIsReadyWaitInOrderAndLeaveTogetherOnTheFirstReadyFrame) {
  analytics::SetAnalyticsCollectionEnabled(true);
  analyticsService().LogEvent("first");
  analyticsService().LogEvent("second", "place", "shop");
  analyticsService().LogEvent("third", "a", "1", "b", "2");
  // The design-event service hears of each at once, without parameters.
  EXPECT_THAT(designEvents(), ElementsAre("first", "second", "third"));
  EXPECT_EQ(analyticsService().PendingEventCount(), 3u);
  // Frames alone must not empty the queue. These five also make the first ready frame number 6.
  frames(5);
  EXPECT_THAT(primaryEvents(), IsEmpty());

  platformReady();
  frames(1);
  // All three carry the same frame number: the queue is emptied in one go, not one event per
  // frame.
  EXPECT_THAT(primaryEvents(), ElementsAre("first @6", "second place=shop @6", "third a=1 b=2 @6"));
  EXPECT_EQ(analyticsService().PendingEventCount(), 0u);
  EXPECT_THAT(designEvents(), ElementsAre("first", "second", "third")) << "not repeated when the queue is sent";

  // What the local primary service kept: the same three, parameters in order.
  std::ifstream in(temp.path() + "/data/services/analytics.jsonl");
  Strings kept;
  for (std::string line; std::getline(in, line);) kept.push_back(line);
  ASSERT_EQ(kept.size(), 4u);  // the collection switch, then the events
  EXPECT_NE(kept[3].find(R"("name":"third","parameters":[{"a":"1"},{"b":"2"}])"), std::string::npos) << kept[3];
}

TEST_F(AnalyticsTest, AfterThePlatformIsReadyEventsGoAtOnceAndAreNeverQueued) {
  platformReady();
  frames(2);
  analyticsService().LogEvent("ad_fs_shown");
  analyticsService().LogEvent("ad_rw_watched", "place", "revive");
  // No frame has run since LogEvent, so the number 2 shows that the events left inside the calls
  // and not with a later queue run.
  EXPECT_THAT(primaryEvents(), ElementsAre("ad_fs_shown @2", "ad_rw_watched place=revive @2"));
  EXPECT_EQ(analyticsService().PendingEventCount(), 0u);
  EXPECT_THAT(designEvents(), ElementsAre("ad_fs_shown", "ad_rw_watched"));
}

TEST_F(AnalyticsTest, TheDesignEventServiceIsInitialisedWhenTheServiceIsCreatedBeforeAnyEvent) {
  analyticsService().LogEvent("first");
  // The test makes no start-up call of its own, yet Initialize comes once and ahead of the event.
  EXPECT_THAT(calls("design_events"), ElementsAre("Initialize", "NewDesignEvent"));
}

TEST_F(AnalyticsTest, AFailingEventAmongThreeIsLoggedOnceAndTheOthersStillGo) {
  (void)analytics::setPrimary(std::make_unique<FailingPrimary>(std::set<std::string>{"second"}));
  analyticsService().LogEvent("first");
  analyticsService().LogEvent("second", "place", "shop");
  analyticsService().LogEvent("third");
  platformReady();
  frames(1);
  // The refused event is listed too, because the trace records the call whatever its result.
  EXPECT_THAT(primaryEvents(), ElementsAre("first @1", "second place=shop @1", "third @1"));
  EXPECT_THAT(logsAt(engine::LogLevel::Error),
              ElementsAre(std::string(Analytics::PrimaryServiceErrorPrefix) + "the event 'second' was refused"));
  EXPECT_EQ(analyticsService().PendingEventCount(), 0u) << "a failed event is dropped, not queued again";
  frames(3);
  // A failed event that had stayed in the queue would be tried again in these three frames and
  // raise the count.
  EXPECT_EQ(logsAt(engine::LogLevel::Error).size(), 1u);

  // Sent at once after the platform is ready, a failure is logged the same way.
  analyticsService().LogEvent("second");
  // One error from the queued event and one from this direct call.
  EXPECT_EQ(logsAt(engine::LogLevel::Error).size(), 2u);
  EXPECT_EQ(designEvents().back(), "second") << "the design event is sent after the failure";
}

}  // namespace
