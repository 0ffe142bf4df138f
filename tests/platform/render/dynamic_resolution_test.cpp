// The dynamic resolution: slow frames lower the world's scale step by step down to its floor,
// fast ones raise it again after a long calm, a raise that does not hold makes the next try
// wait longer, and stalls are not judged.
#include "platform/render/dynamic_resolution.h"

#include <gtest/gtest.h>

using engine::render::DynamicResolution;

namespace {

constexpr double kTarget = 1000.0 / 60.0;

// Feeds `frames` intervals of `ms`; returns the scale after them.
float feed(DynamicResolution& d, int frames, double ms) {
  for (int i = 0; i < frames; ++i) d.addFrame(ms);
  return d.scale();
}

TEST(DynamicResolution, SlowFramesLowerTheScaleDownToTheFloor) {
  DynamicResolution d(kTarget);
  EXPECT_FLOAT_EQ(feed(d, 19, 40.0), 1.f) << "not judged before a short window is full";
  EXPECT_NEAR(feed(d, 1, 40.0), 0.9f, 1e-5f);
  EXPECT_NEAR(feed(d, 19, 40.0), 0.9f, 1e-5f) << "the frames after a change are judged afresh";
  EXPECT_NEAR(feed(d, 1, 40.0), 0.8f, 1e-5f);
  EXPECT_FLOAT_EQ(feed(d, 1000, 40.0), DynamicResolution::kFloor);
}

TEST(DynamicResolution, FramesOnTimeKeepTheScaleAndSlightlyLateOnesToo) {
  DynamicResolution d(kTarget);
  EXPECT_FLOAT_EQ(feed(d, 500, kTarget), 1.f);
  EXPECT_FLOAT_EQ(feed(d, 500, kTarget * 1.15), 1.f) << "within the band between lowering and raising";
}

TEST(DynamicResolution, FastFramesRaiseTheScaleAfterALongWindow) {
  DynamicResolution d(kTarget);
  feed(d, 40, 40.0);
  ASSERT_NEAR(d.scale(), 0.8f, 1e-5f);
  EXPECT_NEAR(feed(d, DynamicResolution::kLongWindow - 1, kTarget), 0.8f, 1e-5f);
  EXPECT_NEAR(feed(d, 1, kTarget), 0.9f, 1e-5f);
  EXPECT_NEAR(feed(d, 10 * DynamicResolution::kLongWindow, kTarget), 1.f, 1e-5f) << "never above 1";
}

// From `scale` one step up after a calm long window, then back down after slow frames: a
// device that holds `scale` but not the step above it.
void failARaiseFrom(DynamicResolution& d, float scale) {
  ASSERT_NEAR(d.scale(), scale, 1e-5f);
  feed(d, DynamicResolution::kLongWindow, kTarget);
  ASSERT_NEAR(d.scale(), scale + DynamicResolution::kStep, 1e-5f);
  feed(d, 20, 40.0);
  ASSERT_NEAR(d.scale(), scale, 1e-5f);
}

TEST(DynamicResolution, ARaiseThatDoesNotHoldMakesTheNextTryWaitLonger) {
  DynamicResolution d(kTarget);
  feed(d, 20, 40.0);
  failARaiseFrom(d, 0.9f);
  // Now one long window of calm is not enough for the next raise, two are.
  EXPECT_NEAR(feed(d, DynamicResolution::kLongWindow, kTarget), 0.9f, 1e-5f);
  EXPECT_NEAR(feed(d, DynamicResolution::kLongWindow, kTarget), 1.f, 1e-5f);
}

TEST(DynamicResolution, ARaiseThatHoldsBringsTheWaitBack) {
  DynamicResolution d(kTarget);
  feed(d, 40, 40.0);
  failARaiseFrom(d, 0.8f);  // the next raise waits two long windows
  feed(d, 2 * DynamicResolution::kLongWindow, kTarget);
  ASSERT_NEAR(d.scale(), 0.9f, 1e-5f);
  // That one holds: the raise after it comes after one long window again.
  EXPECT_NEAR(feed(d, DynamicResolution::kLongWindow, kTarget), 0.9f, 1e-5f);
  EXPECT_NEAR(feed(d, 1, kTarget), 1.f, 1e-5f) << "not two long windows, as after the failed raise";
}

TEST(DynamicResolution, StallsAndNonsenseIntervalsAreNotJudged) {
  DynamicResolution d(kTarget);
  feed(d, 100, 5000.0);  // a hidden tab or a debugger
  feed(d, 100, 0.0);
  feed(d, 100, -3.0);
  EXPECT_FLOAT_EQ(feed(d, 10, kTarget), 1.f);
  d.restart();
  EXPECT_FLOAT_EQ(feed(d, 19, 40.0), 1.f) << "after a restart the short window fills again";
}

}  // namespace
