// Frame durations from the page's clock: real, but never a leap.
#include "app/web/frame_clock.h"

#include <gtest/gtest.h>

namespace app::web {
namespace {

TEST(FrameClock, FramesLastTheTimeBetweenThemWithinLimits) {
  FrameClock clock;
  EXPECT_DOUBLE_EQ(clock.next(1000.0), FrameClock::kNominalFrame);  // nothing before the first
  EXPECT_NEAR(clock.next(1016.0), 0.016, 1e-12);
  EXPECT_NEAR(clock.next(1024.5), 0.0085, 1e-12);
  // A stall of three seconds is one long frame, not three seconds of game.
  EXPECT_DOUBLE_EQ(clock.next(4024.5), FrameClock::kLongestFrame);
  // A clock that stands still or goes back gives a nominal frame, never zero or negative.
  EXPECT_DOUBLE_EQ(clock.next(4024.5), FrameClock::kNominalFrame);
  EXPECT_DOUBLE_EQ(clock.next(4000.0), FrameClock::kNominalFrame);
  EXPECT_NEAR(clock.next(4010.0), 0.010, 1e-12);
}

TEST(FrameClock, TheFirstFrameAfterARestartIgnoresTheTimeAway) {
  FrameClock clock;
  (void)clock.next(0.0);
  (void)clock.next(16.0);
  clock.restart();
  EXPECT_DOUBLE_EQ(clock.next(60000.0), FrameClock::kNominalFrame);
  EXPECT_NEAR(clock.next(60020.0), 0.020, 1e-12);
}

}  // namespace
}  // namespace app::web
