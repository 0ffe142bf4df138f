/*
 * Checks when an interstitial request is handed to the network, what it reports and when its
 * callback runs. A request must pass the time and games rules and find no load in flight; a
 * refused one runs the callback before returning, while one handed on normally waits for the
 * network's outcome. Most tests let the simulated network answer by itself, and some install a
 * scripted one and fire its events by hand. Waits are clock times, counted from Init or from an
 * earlier showing where a rule does so.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/framework/services/ads_fixture.h"

namespace {

using Plumvane::Ads;
using services_frame_test::Strings;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

class AdsInterstitialTest : public services_frame_test::AdsFixture {
 protected:
  // Requests an interstitial; the result and how often onFinished ran at once.
  struct Request {
    // True once the request has gone to the network, even if the show then fails.
    bool handedOn;
    // Taken before another frame runs, so it counts only callbacks made inside the call.
    int finishedAtOnce;
  };
  Request request() {
    // The count restarts with each request and goes on after request() returns, so a test can step
    // a frame and read finished for a late outcome.
    finished = 0;
    bool handedOn = ads().ShowInterstitial([this] { ++finished; });
    return {handedOn, finished};
  }
  int finished = 0;
};

TEST_F(AdsInterstitialTest, TheFirstFortyFiveSecondsAreRefusedThenFortyFiveSecondsMustPassBetweenTwo) {
  startAds();
  until(40.0);  // past the 30 s before a first interstitial, within the rewarded-video capping
  EXPECT_TRUE(ads().CurrentInterstitialState() == Ads::InterstitialState::Available);
  Request refused = request();
  EXPECT_FALSE(refused.handedOn);
  EXPECT_EQ(refused.finishedAtOnce, 1);
  EXPECT_THAT(designEvents(), IsEmpty()) << "a refused request reports nothing";

  until(45.1);
  // Remembers where the reports stood, so the comparison below sees only what this request adds.
  std::size_t mark = reported().size();
  Request shown = request();
  EXPECT_TRUE(shown.handedOn);
  EXPECT_EQ(shown.finishedAtOnce, 0) << "onFinished waits for the network's outcome";
  frames(1);
  EXPECT_THAT(reportedSince(mark), ElementsAre("ad_fs_requested", "ad_fs_shown", "token c8yd1s"));
  EXPECT_EQ(finished, 1);
  EXPECT_THAT(calls("ads", true), Contains("showInterstitial FS45"));
  double shownAt = now();

  // Closed after its 2 s, the next one loads; the capping is now 45 s since this one.
  until(shownAt + 44.0);
  // The ad closed at 2 s and the next load took 1 s, so one is ready and the refusal can come only
  // from the capping.
  EXPECT_EQ(ads().CurrentInterstitialState(), Ads::InterstitialState::Available);
  EXPECT_FALSE(request().handedOn);
  until(shownAt + 45.1);
  EXPECT_TRUE(request().handedOn);
}

TEST_F(AdsInterstitialTest, TheFirstInterstitialNeedsThirtySecondsSinceInit) {
  // With the rewarded-video capping at zero, the 45 s wait of the previous test goes away and the
  // 30 s rule is left on its own.
  startThroughConfig(R"({"interstitial_reward_capping_time":0})");
  until(initAt + 29.5, 0.25);
  EXPECT_FALSE(request().handedOn);
  until(initAt + 30.1, 0.1);
  EXPECT_TRUE(request().handedOn);
}

TEST_F(AdsInterstitialTest, TenGamesOpenTheCappingAtOnceButNotWithinFortyFiveSecondsOfAWatchedVideo) {
  startAds();
  until(45.1, 0.25);
  ASSERT_TRUE(request().handedOn);
  frames(1);
  double shownAt = now();
  until(shownAt + 4.0);  // closed after 2 s, the next one loaded after 1 s more
  EXPECT_FALSE(request().handedOn) << "4 s since the last one, no games played";
  // No time passes between the refusal above and the request below, so the ten games alone make
  // the difference.
  profile().PlayCount(profile().PlayCount() + 10);
  EXPECT_TRUE(request().handedOn) << "ten games since the last one";
  frames(1);

  // A rewarded video watched to its end closes the door for 45 s, games or not.
  until(now() + 3.5);
  std::vector<Plumvane::RewardedVideoState> outcomes;
  ads().ShowRewardedVideo("shop", requester(&outcomes));
  until(now() + 5.0);
  ASSERT_THAT(outcomes, ElementsAre(Plumvane::RewardedVideoState::Watched));
  double watchedAt = 0.0;  // when the video closed: the capping counts from there
  // The loop keeps the last match, which is the latest close.
  for (const auto& line : traceOf("callback"))
    if (line["fn"] == "RewardedVideoClosed") watchedAt = line["t"].get<double>();
  // Ten more games satisfy the games rule again, so the refusals at 2 s and 44 s after the close
  // are due to the watched video.
  profile().PlayCount(profile().PlayCount() + 10);
  until(watchedAt + 2.0);
  EXPECT_FALSE(request().handedOn);
  until(watchedAt + 44.0, 0.25);
  EXPECT_FALSE(request().handedOn);
  until(watchedAt + 45.5, 0.1);
  EXPECT_TRUE(request().handedOn);
}

TEST_F(AdsInterstitialTest, AVipPlayerIsRefusedAtOnceWithNothingReported) {
  startAds();
  profile().Vip(true);
  until(60.0, 0.25);
  Request r = request();
  EXPECT_FALSE(r.handedOn);
  EXPECT_EQ(r.finishedAtOnce, 1);
  EXPECT_THAT(designEvents(), IsEmpty());
  EXPECT_THAT(reported(), IsEmpty());
}

TEST_F(AdsInterstitialTest, ARequestWhileALoadIsInFlightIsRefusedWithoutBeingReported) {
  // The first load starts 3 s after Init and takes 100 s, so it is still running at 46 s, when the
  // 45 s capping is already over.
  useSettings(R"({"ads":{"interstitial":{"load_seconds":100}}})");
  startAds();
  until(46.0, 0.25);
  EXPECT_TRUE(ads().RequestingInterstitial());
  Request r = request();
  EXPECT_FALSE(r.handedOn);
  EXPECT_EQ(r.finishedAtOnce, 1);
  EXPECT_THAT(designEvents(), Not(Contains("ad_fs_requested")));
}

TEST_F(AdsInterstitialTest, ThreeFailedLoadsStopLoadingUntilTheNextRequestStartsAFreshOne) {
  useSettings(R"({"ads":{"interstitial":{"fill":0,"load_seconds":1}}})");
  startAds();
  until(initAt + 3.5);
  EXPECT_EQ(count("ads", "loadInterstitial"), 1) << "the first load, 3 s after Init";
  // Loads start at about 3, 4 and 5 s after Init and each fails 1 s later. The third failure, near
  // 6 s, ends the series, so 10 s leaves room to notice a fourth.
  until(initAt + 10.0);
  EXPECT_EQ(count("ads", "loadInterstitial"), 3) << "two retries at once after each failure";
  EXPECT_EQ(ads().InterstitialAttempts(), 3);
  EXPECT_FALSE(ads().RequestingInterstitial());
  until(45.5, 0.25);
  EXPECT_EQ(count("ads", "loadInterstitial"), 3) << "given up";

  std::size_t mark = reported().size();
  Request r = request();
  EXPECT_FALSE(r.handedOn);
  EXPECT_EQ(r.finishedAtOnce, 1);
  // The event names the outcome of the old series, although the same request also resets the count
  // and starts a new load.
  EXPECT_THAT(reportedSince(mark), ElementsAre("ad_fs_requested", "ad_fs_load_failed"));
  EXPECT_EQ(ads().InterstitialAttempts(), 0) << "a fresh count";
  EXPECT_TRUE(ads().RequestingInterstitial());
  until(now() + 5.0);
  // The fresh series fails three times as well, which makes 3 + 3 loads.
  EXPECT_EQ(count("ads", "loadInterstitial"), 6);
}

TEST_F(AdsInterstitialTest, WhatIsReportedWhenTheNetworkHasNoneReadyFollowsTheLatestLoad) {
  // With no capping at all, a request passes the rules whenever no load is in flight.
  const char* kNoCapping =
      R"({"interstitial_reward_capping_time":0,"first_interstitial_capping_time":0,"games_for_interstitial":0})";
  struct Case {
    const char* name;
    // Runs after the start and puts the latest load into the state under test.
    std::function<void(services_frame_test::ScriptedAdNetwork&)> before;
    const char* reportedEvent;
  };
  const Case cases[] = {
      {"before the first load", [](auto&) {}, "ad_fs_not_ready"},
      {"after a load that finished", [](auto& n) { n.fire(engine::services::ads::AdEvent::InterstitialReady); },
       "ad_fs_ready"},
      {"after three failed loads",
       [](auto& n) {
         // The first two failures each start a retry, and a load in flight would have the request
         // refused unreported. Only the third leaves none running.
         for (int i = 0; i < 3; ++i) n.fire(engine::services::ads::AdEvent::InterstitialLoadFailed);
       },
       "ad_fs_load_failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an untouched controller and empty reports. Tearing down first keeps the
    // calls paired with the SetUp before the test and the TearDown after it.
    TearDown();
    SetUp();
    auto& network = scripted();
    startThroughConfig(kNoCapping);
    // The first load starts 3 s after Init and the scripted events must answer it. Skipping the
    // wait in the first case leaves no load made at all.
    if (std::string(c.name) != "before the first load") until(initAt + 3.2);
    c.before(network);
    std::size_t mark = reported().size();
    Request r = request();
    EXPECT_FALSE(r.handedOn);
    EXPECT_EQ(r.finishedAtOnce, 1);
    EXPECT_THAT(reportedSince(mark), ElementsAre("ad_fs_requested", c.reportedEvent));
  }
}

TEST_F(AdsInterstitialTest, ThePlacementIsFSAndTheCappingTimeInItsShortestForm) {
  const struct {
    float capping;
    const char* name;
  } cases[] = {{45.f, "FS45"}, {30.5f, "FS30.5"}, {60.5f, "FS60.5"}, {100.f, "FS100"}, {0.25f, "FS0.25"}, {0.1f, "FS0.1"}};
  // The shortest form is the fewest digits that still give the same float: 0.1f becomes FS0.1, not
  // FS0.100000001.
  for (const auto& c : cases) EXPECT_EQ(Ads::InterstitialPlacementName(c.capping), c.name);

  startThroughConfig(R"({"interstitial_capping_time":60.5,"interstitial_reward_capping_time":0,
                         "first_interstitial_capping_time":0})");
  // Load at 3 s plus 1 s to finish, with half a second to spare.
  until(initAt + 4.5);
  ASSERT_TRUE(request().handedOn);
  EXPECT_THAT(calls("ads", true), Contains("showInterstitial FS60.5"));
}

TEST_F(AdsInterstitialTest, AFailedShowCountsAsAnAttemptLoadsAgainAndRunsTheCallback) {
  useSettings(R"({"ads":{"interstitial":{"load_seconds":1,"show_failure":1}}})");
  startAds();
  until(45.1, 0.25);
  int loads = count("ads", "loadInterstitial");
  std::size_t mark = reported().size();
  Request r = request();
  EXPECT_TRUE(r.handedOn) << "handed on, though it will not be seen";
  frames(1);
  EXPECT_THAT(reportedSince(mark), ElementsAre("ad_fs_requested", "ad_fs_show_failed"));
  EXPECT_EQ(finished, 1);
  // The replacement load starts straight after the failed show, within the one frame stepped
  // above.
  EXPECT_EQ(count("ads", "loadInterstitial"), loads + 1);
  EXPECT_EQ(ads().InterstitialAttempts(), 1);
}

TEST_F(AdsInterstitialTest, AShowCallThatRaisesRunsTheCallbackAtOnce) {
  auto& network = scripted();
  startAds();
  until(45.1, 0.25);
  network.fire(engine::services::ads::AdEvent::InterstitialReady);  // the load made 3 s after Init
  // Two things are needed: the event tells the controller that its load finished, and this flag is
  // the network's own answer when asked for a ready ad.
  network.interstitialReady = true;
  network.showError = "the activity is gone";
  Request r = request();
  EXPECT_TRUE(r.handedOn);
  // An error from the call leaves no outcome event to wait for, so the callback has already run
  // when the request returns.
  EXPECT_EQ(r.finishedAtOnce, 1);
}

TEST_F(AdsInterstitialTest, InitRunsOnceSubscribesInOrderAndLoadsThreeSecondsLater) {
  useSettings(std::string(R"({"advertising_id":"38400000-8cf0-11bd-b23e-10b96e40000d","ads":{}})"));
  startAds();
  EXPECT_EQ(count("analytics", "SetUserId"), 1) << "the advertising id, passed on by Init";
  // Init is repeated in the same frame and again two frames later; neither repeat may subscribe or
  // initialise again.
  ads().Init();
  frames(2);
  ads().Init();
  EXPECT_EQ(count("ads", "init"), 1);
  // Eight rewarded-video events, seven for interstitials and three for banners.
  EXPECT_EQ(count("ads", "subscribe"), 18);
  Strings subscribed;
  for (const std::string& c : calls("ads", true))
    if (c.rfind("subscribe ", 0) == 0) subscribed.push_back(c.substr(10));
  EXPECT_THAT(subscribed,
              ElementsAre("RewardedVideoShowFailed", "RewardedVideoOpened", "RewardedVideoClosed", "RewardedVideoStarted",
                          "RewardedVideoEnded", "RewardedVideoRewarded", "RewardedVideoClicked",
                          "RewardedVideoAvailabilityChanged", "InterstitialReady", "InterstitialLoadFailed",
                          "InterstitialOpened", "InterstitialClosed", "InterstitialShowSucceeded",
                          "InterstitialShowFailed", "InterstitialClicked", "BannerLoaded", "BannerLoadFailed",
                          "BannerClicked"));
  Strings rest;
  for (const std::string& c : calls("ads", true))
    if (c.rfind("subscribe", 0) != 0) rest.push_back(c);
  // The user id has to reach the network before init. The exact list also shows that no load has
  // been made yet.
  EXPECT_THAT(rest, ElementsAre("getAdvertiserId", "setUserId 38400000-8cf0-11bd-b23e-10b96e40000d", "init 3c2e7b840"));
  EXPECT_FALSE(ads().enabled()) << "no per-frame work";

  until(initAt + 2.9);
  EXPECT_EQ(count("ads", "loadInterstitial"), 0);
  until(initAt + 3.05);
  EXPECT_EQ(count("ads", "loadInterstitial"), 1);
}

TEST_F(AdsInterstitialTest, PauseAndResumeAreForwardedToTheNetwork) {
  startAds();
  eng->setPaused(true);
  eng->setPaused(false);
  Strings pauses;
  for (const std::string& c : calls("ads", true))
    if (c.rfind("onApplicationPause", 0) == 0) pauses.push_back(c);
  EXPECT_THAT(pauses, ElementsAre("onApplicationPause [true]", "onApplicationPause [false]"));
}

}  // namespace
