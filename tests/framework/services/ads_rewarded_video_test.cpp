/*
 * Runs rewarded-video requests against a local ad network and compares what reaches three places:
 * the requester's callback, the analytics and attribution services, and the user's screen with its
 * toasts and loading cover. A typical test starts the ads, advances simulated frames until a video
 * has loaded, calls ShowRewardedVideo and then steps time past the opening and the closing. Time
 * moves only when a test asks for frames, so an expectation written right after a call sees just
 * what that call did by itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/framework/services/ads_fixture.h"

namespace {

using Plumvane::Ads;
using Plumvane::RewardedVideoState;
using services_frame_test::Strings;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

class AdsRewardedVideoTest : public services_frame_test::AdsFixture {
 protected:
  // Started, with a video available (loaded 1 s after Init).
  void startWithVideo() {
    startAds();
    until(initAt + 1.5);
    // A failed ASSERT leaves only this helper; the calling test still runs on.
    ASSERT_TRUE(ads().RewardedVideoReady());
  }
  // One entry per answer to the requester, so the size reveals a callback made twice as well as
  // the state it carried.
  std::vector<RewardedVideoState> outcomes;
};

TEST_F(AdsRewardedVideoTest, AVideoWatchedToItsEndIsReportedStepByStepAndHandedBackOnce) {
  startWithVideo();
  // Events from the start-up are cut off here, so the exact lists below hold only what this
  // request caused.
  std::size_t mark = reported().size();
  ads().ShowRewardedVideo("shop", requester(&outcomes));
  EXPECT_THAT(reportedSince(mark), ElementsAre("ad_rw_clicked place=shop", "token w5tq3m"));
  EXPECT_TRUE(loadingShown()) << "the loading screen covers the wait for the video";
  EXPECT_TRUE(ads().RewardedVideoInProgress());

  frames(1);  // opened
  EXPECT_THAT(reportedSince(mark),
              ElementsAre("ad_rw_clicked place=shop", "token w5tq3m", "ad_rw_shown place=shop", "token b9zf4n"));
  until(now() + 1.0);
  EXPECT_FALSE(loadingShown()) << "hidden once the video opened";
  EXPECT_THAT(outcomes, IsEmpty());

  // One frame and 1 s have already passed, so 3.5 s more makes a little over 4.5 s, beyond the
  // length of the video.
  until(now() + 3.5);  // played its 4 s, closed by itself
  EXPECT_THAT(outcomes, ElementsAre(RewardedVideoState::Watched));
  EXPECT_THAT(reportedSince(mark), ElementsAre("ad_rw_clicked place=shop", "token w5tq3m", "ad_rw_shown place=shop",
                                               "token b9zf4n", "ad_rw_watched place=shop", "token c8yd1s"));
  EXPECT_FALSE(ads().RewardedVideoInProgress());
  // Ten idle seconds leave room for a second callback for the same video to show up.
  until(now() + 10.0);
  EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(AdsRewardedVideoTest, AVideoClosedBeforeItsEndGivesClosedAndNoWatchedEvent) {
  // Without this mode the video would close by itself at its end. The fixture puts AfterLength
  // back in SetUp and TearDown, so the choice does not reach other tests.
  engine::services::ads::setAdCloseMode(engine::services::ads::AdCloseMode::ByUser);
  startWithVideo();
  ads().ShowRewardedVideo("revive", requester(&outcomes));
  frames(1);
  until(now() + 2.5);  // the close button is there after 2 s; the video lasts 4
  ASSERT_TRUE(engine::services::ads::pressAdClose());
  // No frame runs between the press and this check: the outcome is handed over within
  // pressAdClose.
  EXPECT_THAT(outcomes, ElementsAre(RewardedVideoState::Closed));
  EXPECT_THAT(reported(), Not(Contains("ad_rw_watched place=revive")));
  // This token accompanies the watched event, so its absence shows that attribution was not told
  // of a watched video either.
  EXPECT_THAT(reported(), Not(Contains("token c8yd1s")));
  // Not watched: no rewarded-video capping, so an interstitial may follow at 45 s of play.
  until(46.0, 0.25);
  // 46 s is one second past the limit; quarter-second frames get there in far fewer steps than the
  // default of 1/60 s.
  EXPECT_TRUE(ads().CanShowInterstitial());
}

TEST_F(AdsRewardedVideoTest, ASecondRequestWhileOneIsInProgressIsClosedAtOnceAndTheFirstGetsItsOwnOutcome) {
  startWithVideo();
  std::vector<RewardedVideoState> second;
  ads().ShowRewardedVideo("shop", requester(&outcomes));
  ads().ShowRewardedVideo("revive", requester(&second));
  // Answered inside the second call, since no frame has run since either request. The first
  // requester must still be waiting at this point.
  EXPECT_THAT(second, ElementsAre(RewardedVideoState::Closed));
  EXPECT_THAT(outcomes, IsEmpty());
  until(now() + 5.0);
  EXPECT_THAT(outcomes, ElementsAre(RewardedVideoState::Watched));
  EXPECT_THAT(second, ElementsAre(RewardedVideoState::Closed));
  // The turned-away request still named the place that the video in progress reports.
  EXPECT_THAT(reported(), Contains("ad_rw_shown place=revive"));
  EXPECT_THAT(reported(), Contains("ad_rw_watched place=revive"));
  // The turned-away request never got as far as the network.
  EXPECT_EQ(count("ads", "showRewardedVideo"), 1);
}

TEST_F(AdsRewardedVideoTest, WithNoVideoTheRequesterHearsNotReadyAndTheUserIsToldWhy) {
  using engine::device::Reachability;
  // Only NotReachable gives the text about the connection; both reachable kinds share the text
  // about no video.
  const struct {
    const char* name;
    Reachability reachability;
    const char* notice;
  } cases[] = {
      {"none", Reachability::NotReachable, "No internet connection. Try again"},
      {"carrier", Reachability::ReachableViaCarrierDataNetwork, "No video available at the moment. Try again later"},
      {"local", Reachability::ReachableViaLocalAreaNetwork, "No video available at the moment. Try again later"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs an empty trace and fresh services, or the toasts and events of the row before
    // would spoil the exact lists. The test framework's own SetUp and TearDown still pair up
    // around the loop.
    TearDown();
    SetUp();
    // Settings and device are set after SetUp, which resets both, and before the ads start.
    useSettings(std::string(R"({"ads":{"rewarded_video":{"fill":0}}})"));
    (void)engine::device::setCurrent(
        std::make_unique<engine::device::DesktopDevice>(engine::device::DeviceSettings{c.reachability}));
    startAds();
    // 5 s is well beyond the usual 1 s load, so the missing video comes from the fill of 0 and not
    // from asking too early.
    until(initAt + 5.0);
    // The vector belongs to the test object, which TearDown and SetUp do not replace, so the
    // NotReady of the row before has to be removed by hand.
    outcomes.clear();
    ads().ShowRewardedVideo("shop", requester(&outcomes));
    EXPECT_THAT(outcomes, ElementsAre(RewardedVideoState::NotReady));
    // No clicked event here: it is reported only when the first availability check succeeds.
    EXPECT_THAT(reported(), ElementsAre("ad_rw_not_available"));
    EXPECT_THAT(toasts(), ElementsAre(c.notice));
    EXPECT_FALSE(loadingShown());
    EXPECT_FALSE(ads().RewardedVideoInProgress());
  }
}

TEST_F(AdsRewardedVideoTest, AFailedShowGivesTwoToastsAndFailedToTheRequester) {
  useSettings(R"({"ads":{"rewarded_video":{"load_seconds":1,"show_failure":1}}})");
  startWithVideo();
  std::size_t mark = reported().size();
  ads().ShowRewardedVideo("shop", requester(&outcomes));
  frames(1);
  EXPECT_THAT(outcomes, ElementsAre(RewardedVideoState::Failed));
  // The click was reported before the show was tried, so it stays; neither the shown event nor its
  // token follows.
  EXPECT_THAT(reportedSince(mark), ElementsAre("ad_rw_clicked place=shop", "token w5tq3m", "ad_rw_show_failed"));
  EXPECT_THAT(toasts(), ElementsAre("No video available at the moment. Try again later", "Video failed to show. Please retry"));
  EXPECT_FALSE(ads().RewardedVideoInProgress());
  until(now() + 1.0);
  EXPECT_FALSE(loadingShown());

  // Both toasts come up on screen, one after the other.
  auto overlay = engine::services::ads::screenOverlayAt(now());
  ASSERT_TRUE(overlay.toast.has_value());
  EXPECT_EQ(overlay.toast->text, "No video available at the moment. Try again later");
  // Two toasts were made and one is on screen, which leaves one waiting.
  EXPECT_EQ(overlay.toast->waiting, 1);
}

TEST_F(AdsRewardedVideoTest, AVideoThatStopsBeingAvailableBeforeTheShowEndsTheRequestAndHidesTheLoadingScreen) {
  auto& network = scripted();
  startAds();
  // Available when ShowRewardedVideo checks, gone when it is about to show.
  network.rewardedAnswers = {true, false};
  // The availability check takes true from the queue and the show takes false. After that the
  // queue is empty and rewardedAvailable answers, still false here.
  ads().ShowRewardedVideo("shop", requester(&outcomes));
  EXPECT_THAT(outcomes, ElementsAre(RewardedVideoState::NotReady));
  EXPECT_FALSE(ads().RewardedVideoInProgress()) << "the next request is not turned away";
  EXPECT_EQ(count("ads", "showRewardedVideo"), 0);
  // The click is in the list because the first answer was true; compare the request with no video
  // at all, which reports only the last event.
  EXPECT_THAT(reported(), ElementsAre("ad_rw_clicked place=shop", "token w5tq3m", "ad_rw_not_available"));
  EXPECT_THAT(toasts(), ElementsAre("No video available at the moment. Try again later"));
  until(now() + 1.0);
  EXPECT_FALSE(loadingShown());

  // The scripted answers are used up, so from here this flag answers each question of the next
  // request.
  network.rewardedAvailable = true;
  std::vector<RewardedVideoState> next;
  ads().ShowRewardedVideo("shop", requester(&next));
  // The scripted network does nothing on a show and no event is fired, so this request stays open
  // without an outcome.
  EXPECT_THAT(next, IsEmpty()) << "in progress";
  EXPECT_EQ(count("ads", "showRewardedVideo"), 1);
}

TEST_F(AdsRewardedVideoTest, BeforeInitNoVideoIsReadyAndTheNetworkIsNotAsked) {
  EXPECT_FALSE(ads().RewardedVideoReady());
  ads().ShowRewardedVideo("shop", requester(&outcomes));
  EXPECT_THAT(outcomes, ElementsAre(RewardedVideoState::NotReady));
  // The refusal comes from the state of the ads alone; not even the availability question goes
  // out.
  EXPECT_EQ(count("ads", "isRewardedVideoAvailable"), 0);
}

}  // namespace
