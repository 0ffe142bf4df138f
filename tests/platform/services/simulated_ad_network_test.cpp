/*
 * Runs the simulated ad network against the fixture's clock and compares the events it sends, with
 * their times and data, against what is expected. The fixture's start() installs a network,
 * subscribes to its events and initialises it, and from then on the callbacks append to one shared
 * list that the tests clear between steps. Loads and shows report on a later frame, so tests must
 * step the clock before looking, while presses on an ad or banner report inside the call. The last
 * test checks the parsing of the network's settings without a network.
 */
#include "platform/services/simulated_ad_network.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/services/ad_overlay.h"
#include "platform/services/record_file.h"
#include "tests/platform/services/services_fixture.h"

namespace engine::services::ads {
namespace {

using services_test::ServicesFixture;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// One delivered event, stamped with the clock inside the callback and holding its own copy of the
// data, so it can be examined after the callback has returned.
struct Heard {
  AdEvent event;
  double at;
  AdEventData data;
};

class SimulatedAdNetworkTest : public ServicesFixture {
 protected:
  void TearDown() override {
    // The close mode is set through a free function and not on the network, so a test that chose
    // ByUser would otherwise pass that choice on to the next test.
    setAdCloseMode(AdCloseMode::AfterLength);
    ServicesFixture::TearDown();
  }

  // A network with these settings, listening to every event, initialised.
  SimulatedAdNetwork& start(AdNetworkSettings s = quick()) {
    auto made = std::make_unique<SimulatedAdNetwork>(s);
    // Ownership goes to setNetwork, so the plain pointer is taken before the move. A test may call
    // start() again with other settings; net then points to the new network, but heard keeps the
    // old events unless the test clears it.
    net = made.get();
    (void)setNetwork(std::move(made));
    // Relies on the event values running from 0 to kAdEventCount - 1 without gaps. Subscribing
    // comes before init because init starts loading a rewarded video by itself, and the trace test
    // counts on the subscriptions being the first calls.
    for (std::size_t i = 0; i < kAdEventCount; ++i) {
      AdEvent e = static_cast<AdEvent>(i);
      net->subscribe(e, [this, e](const AdEventData& d) { heard.push_back({e, now(), d}); });
    }
    net->init("app-key");
    return *net;
  }
  // Whole seconds, so that times can be compared without rounding doubts.
  static AdNetworkSettings quick() {
    AdNetworkSettings s;
    // A load is ready after 2 s, the ad ends 5 s after it opens, and its close button appears at 3
    // s. A fill of 1 and a show failure of 0 take chance out of the result.
    s.interstitial = {.fill = 1.0, .loadSeconds = 2.0, .showFailure = 0.0, .lengthSeconds = 5.0, .closeAfterSeconds = 3.0};
    // A video loads in 1 s, plays for 10 s and can be closed from 4 s on. After a load without
    // fill the next try waits 6 s, so tries finish 7 s apart.
    s.rewardedVideo = {.fill = 1.0, .loadSeconds = 1.0, .showFailure = 0.0, .lengthSeconds = 10.0,
                       .closeAfterSeconds = 4.0, .retrySeconds = 6.0};
    s.banner = {.fill = 1.0, .loadSeconds = 1.0};
    return s;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& h : heard) out.emplace_back(adEventName(h.event));
    return out;
  }
  // Finds the earliest matching event since heard was last cleared, or null. The pointer leads
  // into the vector, so it must not be used after another event is added or the list is cleared.
  const Heard* first(AdEvent e) const {
    for (const auto& h : heard)
      if (h.event == e) return &h;
    return nullptr;
  }

  SimulatedAdNetwork* net = nullptr;
  std::vector<Heard> heard;
};

TEST_F(SimulatedAdNetworkTest, AnInterstitialLoadsShowsAndClosesInANetworksOrderAndTimes) {
  start();
  advance(1.5);  // the rewarded video's own load is done; only the interstitial matters here
  heard.clear();
  double loadAt = now();
  net->loadInterstitial();
  EXPECT_FALSE(net->isInterstitialReady());
  advance(2.5);
  ASSERT_THAT(names(), ElementsAre("InterstitialReady"));
  // The margin is a sixtieth of a second plus a little for rounding, because an event that falls
  // due between two frames is delivered on the later one.
  EXPECT_NEAR(heard[0].at - loadAt, 2.0, 1.0 / 60 + 1e-9);
  EXPECT_TRUE(net->isInterstitialReady());

  heard.clear();
  ASSERT_TRUE(net->showInterstitial("FS45").ok());
  EXPECT_THAT(names(), IsEmpty()) << "nothing is delivered inside the call";
  frames(1);
  EXPECT_THAT(names(), ElementsAre("InterstitialOpened", "InterstitialShowSucceeded"));
  EXPECT_FALSE(net->isInterstitialReady()) << "an interstitial is shown once";
  ASSERT_NE(net->showing(), nullptr);
  EXPECT_EQ(net->showing()->placement, "FS45");
  double openedAt = heard[0].at;
  // Six seconds go past the 5 s length, so in the AfterLength mode the ad closes without a press.
  // The close button at 3 s plays no part here.
  advance(6.0);
  ASSERT_THAT(names(), ElementsAre("InterstitialOpened", "InterstitialShowSucceeded", "InterstitialClosed"));
  EXPECT_NEAR(heard[2].at - openedAt, 5.0, 1.0 / 60 + 1e-9) << "closed by itself after its length";
  EXPECT_EQ(net->showing(), nullptr);
}

TEST_F(SimulatedAdNetworkTest, LoadsWithoutFillFailAndShowsCanFail) {
  AdNetworkSettings s = quick();
  s.interstitial.fill = 0.0;
  start(s);
  net->loadInterstitial();
  advance(2.5);
  // A load has no return value to check; its failure is known only from this event.
  const Heard* failed = first(AdEvent::InterstitialLoadFailed);
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->data.error.code, 509);
  EXPECT_FALSE(net->isInterstitialReady());

  // A show with nothing loaded is reported as a failed show, not raised.
  heard.clear();
  EXPECT_TRUE(net->showInterstitial("FS45").ok());
  frames(1);
  EXPECT_THAT(names(), ElementsAre("InterstitialShowFailed"));

  // The load is certain to succeed and the show certain to fail, which separates a failed show
  // from the case above where nothing was loaded. One second of waiting covers the 0.5 s load.
  s.interstitial = {.fill = 1.0, .loadSeconds = 0.5, .showFailure = 1.0, .lengthSeconds = 5.0, .closeAfterSeconds = 3.0};
  start(s);
  net->loadInterstitial();
  advance(1.0);
  ASSERT_TRUE(net->isInterstitialReady());
  heard.clear();
  EXPECT_TRUE(net->showInterstitial("FS45").ok());
  frames(1);
  EXPECT_THAT(names(), ElementsAre("InterstitialShowFailed"));
  EXPECT_FALSE(net->isInterstitialReady()) << "the failed ad is used up";
  EXPECT_EQ(net->showing(), nullptr);
}

TEST_F(SimulatedAdNetworkTest, BeforeInitShowsRaiseAndLoadsFail) {
  // Set up by hand because start() would call init, and the point here is a network that has not
  // been initialised.
  auto made = std::make_unique<SimulatedAdNetwork>(quick());
  net = made.get();
  (void)setNetwork(std::move(made));
  net->subscribe(AdEvent::InterstitialLoadFailed, [this](const AdEventData& d) { heard.push_back({AdEvent::InterstitialLoadFailed, now(), d}); });
  // A show reports the missing init through its returned status, while loadInterstitial returns
  // nothing and sends a load failure on the next frame instead.
  AdCallStatus status = net->showInterstitial("FS45");
  EXPECT_FALSE(status.ok());
  EXPECT_THAT(status.error, HasSubstr("not been initialised"));
  EXPECT_FALSE(net->displayBanner().ok());
  net->loadInterstitial();
  frames(1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].data.error.code, 508);
  EXPECT_FALSE(net->isRewardedVideoAvailable());
  // The raised error is in the trace line of the call.
  bool traced = false;
  for (const auto& call : lines("call", "ads"))
    if (call["fn"] == "showInterstitial") {
      traced = true;
      // The fallback text stands for a missing "error" key, so a trace line without one fails this
      // check instead of raising an exception.
      EXPECT_THAT(call.value("error", ""), HasSubstr("not been initialised"));
    }
  EXPECT_TRUE(traced);
}

TEST_F(SimulatedAdNetworkTest, ARewardedVideoWatchedToItsEndSendsEveryStepThenLoadsTheNext) {
  start();
  EXPECT_FALSE(net->isRewardedVideoAvailable());
  // No load call is needed: init started the video's load, which takes 1 s, so it is done after
  // 1.5 s.
  advance(1.5);
  ASSERT_THAT(names(), ElementsAre("RewardedVideoAvailabilityChanged"));
  EXPECT_TRUE(heard[0].data.available);
  ASSERT_TRUE(net->isRewardedVideoAvailable());

  heard.clear();
  net->showRewardedVideo();
  // The query turns false as soon as the show is requested, but the event that announces it
  // arrives last, after the ad has closed.
  EXPECT_FALSE(net->isRewardedVideoAvailable());
  frames(1);
  double openedAt = now();
  // The video ends and closes at about 10 s, and the next one takes 1 s to load, until about 11 s.
  // Stopping at 10.5 s catches the whole show while the last event still says that no video is
  // available.
  advance(10.5);
  EXPECT_THAT(names(), ElementsAre("RewardedVideoOpened", "RewardedVideoStarted", "RewardedVideoEnded",
                                   "RewardedVideoRewarded", "RewardedVideoClosed", "RewardedVideoAvailabilityChanged"));
  EXPECT_NEAR(first(AdEvent::RewardedVideoEnded)->at - openedAt, 10.0, 1.0 / 60 + 1e-9);
  EXPECT_EQ(first(AdEvent::RewardedVideoRewarded)->data.placement.name, "DefaultRewardedVideo");
  EXPECT_EQ(first(AdEvent::RewardedVideoRewarded)->data.placement.rewardAmount, 1);
  EXPECT_FALSE(heard.back().data.available);

  advance(1.5);
  EXPECT_TRUE(net->isRewardedVideoAvailable()) << "the next video loads after the show";
}

TEST_F(SimulatedAdNetworkTest, AClosedEarlyRewardedVideoGrantsNothingAndItsButtonComesAfterItsTime) {
  setAdCloseMode(AdCloseMode::ByUser);
  start();
  advance(1.5);
  net->showRewardedVideo();
  frames(1);
  heard.clear();
  // With 2 s played the button is still 2 s away; the further 2.1 s below bring the total to 4.1
  // s, just past the 4 s limit and far from the 10 s end that would grant the reward.
  advance(2.0);
  EXPECT_FALSE(net->pressClose()) << "the close button is not there before 4 s";
  ASSERT_NE(net->showing(), nullptr);
  advance(2.1);
  EXPECT_TRUE(net->pressClose());
  // The press delivers its events at once, without another frame. Neither the ended nor the
  // rewarded event is among them, since the video was cut short.
  EXPECT_THAT(names(), ElementsAre("RewardedVideoClosed", "RewardedVideoAvailabilityChanged"));
  EXPECT_EQ(net->showing(), nullptr);
  EXPECT_FALSE(net->pressClose()) << "nothing left to close";
}

TEST_F(SimulatedAdNetworkTest, ClosedByTheUserAnAdWaitsAfterItsEndForTheCloseButton) {
  setAdCloseMode(AdCloseMode::ByUser);
  start();
  advance(1.5);
  net->showRewardedVideo();
  frames(1);
  // Twice the video's length. The reward comes at 10 s whatever the close mode, but the closed
  // event waits for a press.
  advance(20.0);
  ASSERT_NE(net->showing(), nullptr) << "no one pressed close";
  EXPECT_NE(first(AdEvent::RewardedVideoRewarded), nullptr);
  EXPECT_EQ(first(AdEvent::RewardedVideoClosed), nullptr);
  EXPECT_TRUE(net->pressClose());
  EXPECT_NE(first(AdEvent::RewardedVideoClosed), nullptr);
}

TEST_F(SimulatedAdNetworkTest, ARewardedVideoWithoutFillIsTriedAgainAfterItsRetryTime) {
  AdNetworkSettings s = quick();
  s.rewardedVideo.fill = 0.0;
  start(s);
  // Covers five tries, finishing at 1, 8, 15, 22 and 29 s. They fail without an event, because a
  // video that was unavailable stays unavailable.
  advance(30.0);
  EXPECT_FALSE(net->isRewardedVideoAvailable());
  EXPECT_THAT(names(), IsEmpty()) << "availability never changed";
  net->showRewardedVideo();
  frames(1);
  ASSERT_THAT(names(), ElementsAre("RewardedVideoShowFailed"));
  EXPECT_EQ(heard[0].data.error.code, 509);

  // With half the loads filled, a video arrives after its first load (1 s) or after one or
  // more retries, each 1 s of loading after 6 s of waiting: at 1 + 7k seconds.
  s.rewardedVideo.fill = 0.5;
  bool sawRetry = false;
  // Tries seeds until one misses its first load, so that the retry path is really taken. Seeds
  // that succeed at once are still checked against the same timetable with k = 0.
  for (std::uint32_t seed = 1; seed <= 20 && !sawRetry; ++seed) {
    s.seed = seed;
    // Without this, first() would return the arrival recorded for the previous seed, and its time
    // would lie before initAt.
    heard.clear();
    start(s);
    double initAt = now();
    // Leaves room for nine tries, the last finishing at 1 + 7 * 8 = 57 s.
    advance(60.0);
    const Heard* arrived = first(AdEvent::RewardedVideoAvailabilityChanged);
    ASSERT_NE(arrived, nullptr) << "seed " << seed;
    // Solves 1 + 7k for k: an arrival after 8 s gives (8 - 1) / 7 = 1, one retry. The tolerance of
    // 0.01 below amounts to 0.07 s, enough for an event that waits for its frame.
    double k = (arrived->at - initAt - 1.0) / 7.0;
    EXPECT_NEAR(k, std::round(k), 0.01) << "seed " << seed << " at " << arrived->at - initAt;
    sawRetry = std::round(k) >= 1;
  }
  EXPECT_TRUE(sawRetry);
}

TEST_F(SimulatedAdNetworkTest, TheBannerLoadsDisplaysHidesAndIsClicked) {
  start();
  EXPECT_FALSE(net->pressBanner());
  net->loadBanner(BannerSize::Smart, BannerPosition::Bottom);
  advance(1.5);
  EXPECT_NE(first(AdEvent::BannerLoaded), nullptr);
  EXPECT_FALSE(net->bannerDisplayed()) << "a loaded banner waits to be displayed";
  // Unlike a show, displaying a loaded banner takes effect within the call, so no frame is stepped
  // before the checks.
  ASSERT_TRUE(net->displayBanner().ok());
  EXPECT_TRUE(net->bannerDisplayed());
  EXPECT_TRUE(screenOverlay().banner);
  // The free functions take no network argument; they act on the one installed with setNetwork,
  // which is the route the screen uses rather than net.
  EXPECT_TRUE(pressBanner());
  EXPECT_NE(first(AdEvent::BannerClicked), nullptr);
  ASSERT_TRUE(net->hideBanner().ok());
  EXPECT_FALSE(screenOverlay().banner);
  // There is no second loadBanner: hiding keeps the loaded banner, and displaying brings it back.
  ASSERT_TRUE(net->displayBanner().ok());
  EXPECT_TRUE(net->bannerDisplayed()) << "the same banner again";

  AdNetworkSettings s = quick();
  s.banner.fill = 0.0;
  start(s);
  net->loadBanner(BannerSize::Smart, BannerPosition::Bottom);
  advance(1.5);
  EXPECT_NE(first(AdEvent::BannerLoadFailed), nullptr);
  // An ok status does not mean that a banner is on the screen. With nothing loaded the call
  // succeeds and has no visible effect, so bannerDisplayed() must be asked.
  ASSERT_TRUE(net->displayBanner().ok());
  EXPECT_FALSE(net->bannerDisplayed()) << "nothing loaded, nothing displayed";
}

TEST_F(SimulatedAdNetworkTest, TheOverlayCountsDownAndOffersTheCloseButtonInTime) {
  setAdCloseMode(AdCloseMode::ByUser);
  start();
  net->loadInterstitial();
  advance(2.5);
  EXPECT_FALSE(screenOverlay().ad.has_value());
  ASSERT_TRUE(net->showInterstitial("FS30.5").ok());
  frames(1);
  // Taken on the frame that opened the ad, so the countdown below has its full 5 s left and the
  // sums come out exact.
  double shownAt = now();
  ScreenOverlay o = screenOverlay();
  ASSERT_TRUE(o.ad.has_value());
  EXPECT_EQ(o.ad->kind, AdKind::Interstitial);
  EXPECT_EQ(o.ad->placement, "FS30.5");
  EXPECT_DOUBLE_EQ(o.ad->secondsLeft, 5.0);
  EXPECT_FALSE(o.ad->canClose);
  EXPECT_FALSE(pressAdClose());

  // Asks what the overlay would show at a given moment without moving the clock. After 3.5 s of a
  // 5 s ad, 1.5 s are left, and the 3 s wait for the button is over.
  o = screenOverlayAt(shownAt + 3.5);
  EXPECT_DOUBLE_EQ(o.ad->secondsLeft, 1.5);
  EXPECT_TRUE(o.ad->canClose);
  EXPECT_DOUBLE_EQ(o.ad->secondsUntilClose, 0.0);

  // A press on the ad counts as a click and leaves it open; closing it is a separate press.
  EXPECT_TRUE(pressAd());
  EXPECT_NE(first(AdEvent::InterstitialClicked), nullptr);
  // The look ahead above did not move the clock, so it has to pass the 3 s mark here before the
  // close press can work.
  advance(3.5);
  EXPECT_TRUE(pressAdClose());
  EXPECT_FALSE(screenOverlay().ad.has_value());
  EXPECT_NE(first(AdEvent::InterstitialClosed), nullptr);
}

TEST_F(SimulatedAdNetworkTest, TheSameSeedGivesTheSameOutcomes) {
  // Plays 24 loads on a new network and writes one letter for each: R for ready, F for no fill,
  // and ? if the last event heard was something else. With a load time of 0 the outcome is known
  // after a single frame.
  auto outcomes = [this](std::uint32_t seed) -> std::string {
    AdNetworkSettings s = quick();
    s.seed = seed;
    s.interstitial.fill = 0.5;
    s.interstitial.loadSeconds = 0.0;
    heard.clear();
    start(s);
    std::string seen;
    for (int i = 0; i < 24; ++i) {
      net->loadInterstitial();
      frames(1);
      const Heard& h = heard.back();
      seen += h.event == AdEvent::InterstitialReady ? 'R' : h.event == AdEvent::InterstitialLoadFailed ? 'F' : '?';
      if (h.event == AdEvent::InterstitialReady) {
        EXPECT_TRUE(net->showInterstitial("FS45").ok());
        // A ready ad has to be used up and closed before the next load; 6 s covers its 5 s length.
        advance(6.0);  // shown and closed by itself
      }
    }
    return seen;
  };
  std::string a = outcomes(11), b = outcomes(11), c = outcomes(12);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // Both letters must occur, otherwise the equal strings above could come from a network that
  // gives the same answer to every load.
  EXPECT_NE(a.find('R'), std::string::npos);
  EXPECT_NE(a.find('F'), std::string::npos);
}

TEST_F(SimulatedAdNetworkTest, CallsAreTracedAndKeptEventsAreTracedAsCallbacks) {
  // Written before start() so that the identifier is in place when the network is asked for it.
  settings(R"({"advertising_id":"38400000-8cf0-11bd-b23e-10b96e40000d"})");
  start();
  EXPECT_EQ(net->getAdvertiserId(), "38400000-8cf0-11bd-b23e-10b96e40000d");
  net->setUserId("38400000-8cf0-11bd-b23e-10b96e40000d");
  net->onApplicationPause(true);
  advance(1.5);
  std::vector<std::string> fns = functions("call", "ads");
  // 18 subscriptions, then the calls in order.
  ASSERT_EQ(fns.size(), 18u + 4u);
  EXPECT_EQ(fns[0], "subscribe");
  // Skips the subscriptions at positions 0 to 17; init is at 18. The order shows that start()
  // subscribes before it initialises.
  EXPECT_THAT(std::vector<std::string>(fns.begin() + 18, fns.end()),
              ElementsAre("init", "getAdvertiserId", "setUserId", "onApplicationPause"));
  EXPECT_THAT(functions("callback", "ads"), ElementsAre("RewardedVideoAvailabilityChanged"));
  EXPECT_EQ(lines("callback", "ads")[0]["args"], nlohmann::json::parse("[true]"));

  auto kept = records(std::string(kAdNetworkRecords));
  // Four calls were traced after the subscriptions but only three left a record: getAdvertiserId
  // just reads a value, so it is absent here.
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0]["call"], "init");
  EXPECT_EQ(kept[0]["app_key"], "app-key");
  EXPECT_EQ(kept[1]["user_id"], "38400000-8cf0-11bd-b23e-10b96e40000d");
  EXPECT_EQ(kept[2]["paused"], true);
}

TEST(AdNetworkSettingsTest, EveryKeyIsCheckedAndNamedInItsError) {
  AdNetworkSettings s;
  std::string error;
  ASSERT_TRUE(parseAdNetworkSettings(nlohmann::json::parse(R"({"seed":5,"interstitial":{"fill":0.25,"load_seconds":4},
      "rewarded_video":{"retry_seconds":2,"length_seconds":30},"banner":{"fill":0}})"), &s, &error)) << error;
  EXPECT_EQ(s.seed, 5u);
  EXPECT_DOUBLE_EQ(s.interstitial.fill, 0.25);
  EXPECT_DOUBLE_EQ(s.interstitial.loadSeconds, 4.0);
  EXPECT_DOUBLE_EQ(s.interstitial.lengthSeconds, 5.0) << "unset keys keep their defaults";
  EXPECT_DOUBLE_EQ(s.rewardedVideo.retrySeconds, 2.0);
  EXPECT_DOUBLE_EQ(s.rewardedVideo.lengthSeconds, 30.0);
  EXPECT_DOUBLE_EQ(s.banner.fill, 0.0);

  // Pairs a bad object with the full path its error must name. A key can be valid in one section
  // and refused in another: retry_seconds is accepted for rewarded videos but not for
  // interstitials, and length_seconds is refused for banners. The misspelt section name is
  // deliberate.
  const struct {
    const char* json;
    const char* names;
  } bad[] = {
      {R"({"interstitial":{"fill":1.5}})", "ads.interstitial.fill"},
      {R"({"interstitial":{"fill":"high"}})", "ads.interstitial.fill"},
      {R"({"interstitial":{"retry_seconds":1}})", "ads.interstitial.retry_seconds"},
      {R"({"rewarded_video":{"load_seconds":-1}})", "ads.rewarded_video.load_seconds"},
      {R"({"banner":{"length_seconds":3}})", "ads.banner.length_seconds"},
      {R"({"banner":[]})", "ads.banner"},
      {R"({"seed":-1})", "ads.seed"},
      {R"({"interstial":{}})", "ads.interstial"},
  };
  for (const auto& b : bad) {
    AdNetworkSettings kept;
    // A value that differs from the input's, so a partly applied object would show.
    kept.seed = 77;
    EXPECT_FALSE(parseAdNetworkSettings(nlohmann::json::parse(b.json), &kept, &error)) << b.json;
    EXPECT_THAT(error, HasSubstr(b.names));
    EXPECT_EQ(kept.seed, 77u) << "a refused object changes nothing";
  }

  // The services settings file refuses them too, naming the file.
  engine::services::Settings settings;
  // A fill of 2 lies above the upper limit of 1. The message has to carry both the file's name and
  // the path of the key inside it.
  EXPECT_FALSE(engine::services::parseSettings(R"({"ads":{"banner":{"fill":2}}})", "svc.json", &settings, &error));
  EXPECT_THAT(error, HasSubstr("svc.json"));
  EXPECT_THAT(error, HasSubstr("ads.banner.fill"));
}

}  // namespace
}  // namespace engine::services::ads
