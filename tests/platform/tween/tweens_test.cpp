/*
 * Drives tweens through whole engine frames of fixed length and checks values, completion and
 * timing against frame counts. A tween made between two frames first advances in the next one, so
 * 0.5 s takes exactly 30 frames. The fixture installs the tween system into its own engine, and
 * the tests reach it through engine.tweens(). The easing curves are checked on their own, without
 * an engine.
 */
#include "platform/tween/tweens.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "tests/platform/core/test_components.h"

using namespace engine;
using enginetest::kFrame;

namespace {

// A minimal target for fades: it offers color and setColor and starts opaque white.
struct Tinted : Component {
  ENGINE_COMPONENT(Tinted)
 public:
  Color c{1, 1, 1, 1};
  Color color() const { return c; }
  void setColor(Color v) { c = v; }
};

class TweensTest : public ::testing::Test {
 protected:
  void SetUp() override { log::setStderrEnabled(false); }
  void runFrames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
  // Declared before the tweens member, whose initializer installs into this engine.
  Engine engine;
  Tweens& tweens = installTweens(engine);
};

TEST(Easing, KnownValues) {
  // OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125. The
  // Back curves overshoot, so values below 0 and above 1 are right for them.
  struct Case {
    Ease ease;
    float t;
    float expected;
  } cases[] = {
      {Ease::Linear, 0.25f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InQuad, 0.5f, 0.25f},      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutBounce, 1.f, 1.f},      {Ease::InOutQuad, 0.25f, 0.125f},
  };
  for (const Case& c : cases) EXPECT_NEAR(evaluateEase(c.ease, c.t), c.expected, 1e-5f) << int(c.ease);
  // Every curve starts at 0 and ends at 1.
  for (int e = 0; e <= int(Ease::InOutBounce); ++e) {
    EXPECT_FLOAT_EQ(evaluateEase(Ease(e), 0.f), 0.f);
    EXPECT_FLOAT_EQ(evaluateEase(Ease(e), 1.f), 1.f);
  }
}

TEST_F(TweensTest, FadeStartsNextFrameUsesOutQuadAndCompletesOnTime) {
  auto& t = engine.createObject("Img").add<Tinted>();
  engine.frame(kFrame);
  int completions = 0;
  // No ease is given, so this also pins the default, OutQuad: halfway through, the alpha is 1 -
  // 0.75 = 0.25.
  TweenHandle h = engine.tweens().fade(t, {.to = 0.f, .duration = 0.5f});
  h.onComplete([&] { ++completions; });
  EXPECT_FLOAT_EQ(t.c.a, 1.f);  // not inside the call
  runFrames(15);                // 0.25 s of 0.5 s
  EXPECT_NEAR(t.c.a, 1.f - evaluateEase(Ease::OutQuad, 0.5f), 1e-4f);
  runFrames(14);
  EXPECT_EQ(completions, 0);
  runFrames(1);  // 30th frame: 0.5 s
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(t.c.a, 0.f);
  EXPECT_FALSE(h.isActive());
}

TEST_F(TweensTest, KillStopsWhereItIsWithoutCompletion) {
  auto& t = engine.createObject("Img").add<Tinted>();
  bool completed = false;
  TweenHandle h = engine.tweens().fade(t, {.to = 0.f, .duration = 1.f, .ease = Ease::Linear});
  h.onComplete([&] { completed = true; });
  runFrames(30);  // made before frame 1, so 30 advances: 0.5 s
  h.kill();
  float at = t.c.a;
  runFrames(60);
  EXPECT_NEAR(at, 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(t.c.a, at);
  EXPECT_FALSE(completed);
}

TEST_F(TweensTest, EndlessRotationLoopsAndPauseHoldsIt) {
  Object& icon = engine.createObject("Icon");
  TweenHandle h = engine.tweens().rotate(icon.transform(), {.by = {0, 0, 360}, .duration = 1.f, .ease = Ease::Linear, .loops = -1});
  h.pause();
  runFrames(30);
  EXPECT_NEAR(angleBetween(icon.transform().localRotation(), Quat::identity()), 0.f, 1e-3f);
  // Restart also ends the pause. From the start, 15 frames are 0.25 s of a 1 s turn, so 90
  // degrees.
  h.restart();
  runFrames(15);  // a quarter turn
  EXPECT_NEAR(icon.transform().localEulerAngles().z, 90.f, 0.5f);
  runFrames(60);  // one more full loop
  EXPECT_NEAR(icon.transform().localEulerAngles().z, 90.f, 0.5f);
  EXPECT_TRUE(h.isPlaying());
}

TEST_F(TweensTest, TweenOfDestroyedTargetStopsQuietly) {
  Object& o = engine.createObject("Shrinking");
  bool completed = false;
  TweenHandle h = engine.tweens().scale(o.transform(), {.to = {0, 0, 0}, .duration = 0.5f});
  h.onComplete([&] { completed = true; });
  runFrames(3);
  engine.destroy(o);
  // Well past the 0.5 s duration, so a completion that was merely late would be caught too.
  runFrames(60);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(h.isActive());
}

TEST_F(TweensTest, DelayedCallRunsInRealTimeWhateverTheTimeScale) {
  runFrames(1);
  // Scaled time stands still from here on, yet the call must come due: 0.2 s at 60 frames a second
  // is 12 frames, after the one already run.
  engine.time().timeScale = 0.f;
  std::uint64_t ranAt = 0;
  engine.tweens().delayedCall(0.2f, [&] { ranAt = engine.time().frameCount; });
  runFrames(20);
  EXPECT_EQ(ranAt, 13u);  // made between frames 1 and 2, due 12 frames of real time later
  EXPECT_DOUBLE_EQ(engine.time().time, kFrame);
}

}  // namespace
