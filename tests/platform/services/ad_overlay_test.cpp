/*
 * Shows toasts through the Android bridge, then reads the screen overlay at chosen moments to
 * check which toast is up, how long it has left and how many wait behind it. The clock moves only
 * in the opening frames(60); after that the moments are passed to screenOverlayAt, so no frame
 * runs between cases. The last test reads and presses the overlay while no ad network exists.
 */
#include "platform/services/ad_overlay.h"

#include <gtest/gtest.h>

#include "platform/android/desktop_bridge.h"
#include "tests/platform/services/services_fixture.h"

namespace engine::services::ads {
namespace {

using services_test::ServicesFixture;

class AdOverlayTest : public ServicesFixture {
 protected:
  // What an Android toast costs through the bridge.
  void toast(const std::string& text) {
    android::Bridge& bridge = android::bridge();
    auto player = bridge.openClass(android::kPlayerClass);
    auto activity = bridge.getStaticObject(player.value, "currentActivity");
    auto cls = bridge.openClass("android.widget.Toast");
    auto shortLength = bridge.getStaticInt(cls.value, "LENGTH_SHORT");
    auto made = bridge.callStaticObject(cls.value, "makeText", {activity.value, text, shortLength.value});
    // A failed ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_TRUE(made.ok()) << made.error;
    ASSERT_TRUE(bridge.call(made.value, "show").ok());
  }
};

TEST_F(AdOverlayTest, ToastsTakeTurnsAndCountDown) {
  // Starting away from time zero catches seconds left that are counted from the start of the run.
  frames(60);  // one second in
  EXPECT_FALSE(screenOverlay().toast.has_value());
  toast("No video available at the moment. Try again later");
  toast("Video failed to show. Please retry");
  // One start time serves both toasts: at 2 s each, the first covers shown to shown + 2 and the
  // second shown + 2 to shown + 4.
  double shown = now();

  const struct {
    double after;
    const char* text;  // null: none on screen
    double left;
    int waiting;
  } cases[] = {
      {0.0, "No video available at the moment. Try again later", 2.0, 1},
      {1.5, "No video available at the moment. Try again later", 0.5, 1},
      {2.0, "Video failed to show. Please retry", 2.0, 0},  // the second starts when the first goes
      {3.0, "Video failed to show. Please retry", 1.0, 0},
      {4.0, nullptr, 0.0, 0},
  };
  for (const auto& c : cases) {
    ScreenOverlay o = screenOverlayAt(shown + c.after);
    if (!c.text) {
      EXPECT_FALSE(o.toast.has_value()) << c.after;
      continue;
    }
    ASSERT_TRUE(o.toast.has_value()) << c.after;
    EXPECT_EQ(o.toast->text, c.text) << c.after;
    EXPECT_NEAR(o.toast->secondsLeft, c.left, 1e-9) << c.after;
    EXPECT_EQ(o.toast->waiting, c.waiting) << c.after;
  }
}

TEST_F(AdOverlayTest, WithoutASimulatedNetworkThereIsNoAdAndNothingToPress) {
  // Asked before and after the overlay calls, so a network created on first use by one of them is
  // caught.
  EXPECT_EQ(currentNetwork(), nullptr);
  ScreenOverlay o = screenOverlay();
  EXPECT_FALSE(o.ad.has_value());
  EXPECT_FALSE(o.banner);
  EXPECT_FALSE(pressAdClose());
  EXPECT_FALSE(pressAd());
  EXPECT_FALSE(pressBanner());
  EXPECT_EQ(currentNetwork(), nullptr) << "reading the overlay makes no network";
}

}  // namespace
}  // namespace engine::services::ads
