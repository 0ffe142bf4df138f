/*
 * Pins down how a 1080 by 1920 reference layout is fitted to a screen and how points travel
 * between the two. The fit yields one scale for both axes plus the leftover screen space. An
 * anchor decides what share of that leftover is added on the way to the screen and taken off on
 * the way back, so both directions need the same anchor.
 */
#include "platform/render/canvas_scaling.h"

#include <gtest/gtest.h>

namespace engine::render {
namespace {

TEST(CanvasScaling, FitsTheReferenceScreenAndSharesOutTheRest) {
  struct Case {
    int width, height;
    float scale;
    Vec2 spare;
  };
  const Case cases[] = {
      {1080, 1920, 1.f, {0.f, 0.f}},    // the reference itself
      {540, 960, 0.5f, {0.f, 0.f}},     // same shape, smaller
      {1080, 2400, 1.f, {0.f, 480.f}},  // a taller phone: room above and below
      {1440, 1920, 1.f, {360.f, 0.f}},  // a wider screen: room left and right
      {1920, 1080, 0.5625f, {1312.5f, 0.f}},  // landscape: height decides
      {0, 1920, 0.f, {0.f, 0.f}},       // no screen yet
  };
  for (const Case& c : cases) {
    // Spare is in screen pixels: at 1920 x 1080 the scale is 0.5625, the layout is 1080 * 0.5625 =
    // 607.5 wide, and 1920 - 607.5 leaves 1312.5.
    CanvasScaling s = CanvasScaling::fit(c.width, c.height);
    EXPECT_FLOAT_EQ(s.scale, c.scale) << c.width << "x" << c.height;
    EXPECT_NEAR(s.spare.x, c.spare.x, 1e-3f) << c.width << "x" << c.height;
    EXPECT_NEAR(s.spare.y, c.spare.y, 1e-3f) << c.width << "x" << c.height;
  }
}

TEST(CanvasScaling, AnchorsKeepItemsAtTheirEdge) {
  CanvasScaling tall = CanvasScaling::fit(1080, 2400);
  Vec2 topCentre{540.f, 1800.f};
  EXPECT_EQ(tall.toScreen(topCentre, {0.5f, 1.f}), (Vec2{540.f, 2280.f}));  // still 120 below the top
  // A middle anchor adds half of the spare 480: 1800 + 240 = 2040.
  EXPECT_EQ(tall.toScreen(topCentre, {0.5f, 0.5f}), (Vec2{540.f, 2040.f}));
  EXPECT_EQ(tall.toScreen({540.f, 100.f}, {0.5f, 0.f}), (Vec2{540.f, 100.f}));
  CanvasScaling small = CanvasScaling::fit(540, 960);
  EXPECT_EQ(small.toScreen({1080.f, 1920.f}, {0.5f, 0.5f}), (Vec2{540.f, 960.f}));
}

TEST(CanvasScaling, TouchesMapBackToReferencePixels) {
  for (auto [w, h] : {std::pair{1080, 2400}, {720, 1280}, {1920, 1080}}) {
    CanvasScaling s = CanvasScaling::fit(w, h);
    for (Vec2 anchor : {Vec2{0.f, 0.f}, Vec2{0.5f, 0.5f}, Vec2{1.f, 1.f}}) {
      Vec2 p{123.f, 1700.f};
      Vec2 back = s.toReference(s.toScreen(p, anchor), anchor);
      EXPECT_NEAR(back.x, p.x, 1e-3f);
      EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
  }
  // Without a screen the scale is zero, so the way back must give the origin rather than divide by
  // it.
  EXPECT_EQ(CanvasScaling::fit(0, 0).toReference({10.f, 10.f}, {0.5f, 0.5f}), (Vec2{0.f, 0.f}));
}

}  // namespace
}  // namespace engine::render
