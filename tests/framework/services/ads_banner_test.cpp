/*
 * Follows a banner from load to display, click and hiding, and checks what keeps a loaded one off
 * the screen. The tests compare three views: the controller's BannerReady, the events reported to
 * analytics, and the calls and overlay of the simulated network. Loads take 1 s there, so waiting
 * 1.5 s sees a load through.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/framework/services/ads_fixture.h"

namespace {

using services_frame_test::Strings;
using testing::ElementsAre;
using testing::IsEmpty;

class AdsBannerTest : public services_frame_test::AdsFixture {
 protected:
  // Reads the simulated overlay and not the controller, so it shows what a player would see.
  bool bannerOnScreen() { return engine::services::ads::screenOverlay().banner; }
};

TEST_F(AdsBannerTest, ABannerNotAllowedLoadsAndIsReportedButNotDisplayed) {
  startAds();
  EXPECT_FALSE(ads().BannerAllowed()) << "its initial value";
  ads().LoadBanner();
  until(now() + 1.5);
  EXPECT_TRUE(ads().BannerReady());
  EXPECT_THAT(reported(), ElementsAre("ad_bn_loaded"));
  EXPECT_EQ(count("ads", "displayBanner"), 0);
  EXPECT_FALSE(bannerOnScreen());
}

TEST_F(AdsBannerTest, AnAllowedBannerIsDisplayedWhenLoadedAndHidingKeepsItForTheNextShow) {
  startAds();
  ads().BannerAllowed(true);
  ads().LoadBanner();
  ads().LoadBanner();  // a load in flight answers for both
  until(now() + 1.5);
  EXPECT_THAT(reported(), ElementsAre("ad_bn_loaded", "ad_bn_shown"));
  EXPECT_TRUE(bannerOnScreen());
  EXPECT_TRUE(engine::services::ads::pressBanner());
  EXPECT_THAT(reported(), ElementsAre("ad_bn_loaded", "ad_bn_shown", "ad_bn_clicked"));

  ads().HideBanner();
  EXPECT_FALSE(bannerOnScreen());
  EXPECT_TRUE(ads().BannerReady());
  ads().ShowBanner();
  EXPECT_TRUE(bannerOnScreen());
  ads().LoadBanner();  // loaded already: nothing to do
  // Of the three LoadBanner calls, the first two reach the network, though only one loaded event
  // follows. The third stops in the controller because the banner is ready.
  EXPECT_EQ(count("ads", "loadBanner"), 2);
  EXPECT_THAT(calls("ads", true), testing::Contains(R"(loadBanner ["SMART","BOTTOM"])"));
}

TEST_F(AdsBannerTest, AVipPlayerSeesNoBannerEvenWithOneLoaded) {
  startAds();
  ads().BannerAllowed(true);
  // The banner is allowed as well, so VIP status is the one thing left to hold it back, both when
  // the load finishes and at the explicit ShowBanner.
  profile().Vip(true);
  ads().LoadBanner();
  until(now() + 1.5);
  EXPECT_TRUE(ads().BannerReady());
  ads().ShowBanner();
  EXPECT_THAT(reported(), ElementsAre("ad_bn_loaded"));
  EXPECT_EQ(count("ads", "displayBanner"), 0);
  EXPECT_FALSE(bannerOnScreen());
}

TEST_F(AdsBannerTest, HidingWithNothingLoadedCallsTheNetworkAndChangesNothingElse) {
  startAds();
  ads().HideBanner();
  EXPECT_EQ(count("ads", "hideBanner"), 1);
  EXPECT_THAT(reported(), IsEmpty());
  EXPECT_FALSE(ads().BannerReady());
  ads().ShowBanner();
  EXPECT_EQ(count("ads", "displayBanner"), 0) << "nothing loaded, nothing to show";
}

TEST_F(AdsBannerTest, AFailedLoadIsReportedAndNothingRetriesIt) {
  // A fill of 0 makes the load fail after its 1 s.
  useSettings(R"({"ads":{"banner":{"fill":0,"load_seconds":1}}})");
  startAds();
  ads().BannerAllowed(true);
  ads().LoadBanner();
  // Long enough for many 1 s retries, so a count of one load shows that none was made.
  until(now() + 30.0, 0.25);
  EXPECT_THAT(reported(), ElementsAre("ad_bn_load_failed"));
  EXPECT_FALSE(ads().BannerReady());
  EXPECT_EQ(count("ads", "loadBanner"), 1);
}

}  // namespace
