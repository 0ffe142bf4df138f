/*
 * Drives the plain shield and the loading screen through their half-second fades on stepped time.
 * Each test begins from a freshly loaded scene in which both objects are inactive, calls Show or
 * Hide, moves the clock with advance, and reads image opacity and the active flag. The two differ
 * on interruption: Show during a Hide kills the old fade, while on the loading screen the icon's
 * fade-in runs to its end under a later Hide.
 */
#include "framework/scenes/scene_shield.h"

#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "tests/framework/core/frame_fixture.h"

namespace {

class SceneShieldTest : public frame_test::FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    // The builder fills shield_ and loading_ while the scene is being built, so the accessors
    // below may be dereferenced once loadNow has returned.
    defineScene("Boot", [this](engine::Engine& e, engine::SceneHandle s) {
      engine::Object& shieldObject = e.createObject("Shield", s);
      shieldObject.setActive(false);
      auto& image = shieldObject.add<engine::ui::Image>();
      image.setColor({1.f, 0.5f, 0.25f, 1.f});  // authored; the shield starts from transparent black anyway
      shield_ = &shieldObject.add<Plumvane::SceneShield>();
      shield_->image = &image;

      engine::Object& loadingObject = e.createObject("Loading", s);
      loadingObject.setActive(false);
      auto& loadingImage = loadingObject.add<engine::ui::Image>();
      // This shield keeps its authored colour, so the image is authored at opacity 0 for Show to
      // fade it up from transparent.
      loadingImage.setColor({0.f, 0.f, 0.f, 0.f});
      engine::Object& iconObject = e.createObject("Icon", loadingObject.transform());
      auto& icon = iconObject.add<engine::ui::Image>();
      icon.setColor({1.f, 1.f, 1.f, 0.f});
      loading_ = &loadingObject.add<Plumvane::LoadingShield>();
      loading_->image = &loadingImage;
      loading_->icon = &icon;
    });
    loadNow("Boot");
  }

  Plumvane::SceneShield& shield() { return *shield_.get(); }
  Plumvane::LoadingShield& loading() { return *loading_.get(); }
  float alpha() { return shield().image->color().a; }
  float iconAlpha() { return loading().icon->color().a; }

  engine::Ref<Plumvane::SceneShield> shield_;
  engine::Ref<Plumvane::LoadingShield> loading_;
};

TEST_F(SceneShieldTest, ShowActivatesFromTransparentBlackAndFadesToTheOpacityInHalfASecondThenCallsBack) {
  int completions = 0;
  shield().Show(0.6f, [&] { ++completions; });
  EXPECT_TRUE(shield().object().activeSelf());
  EXPECT_EQ(shield().image->color(), (engine::Color{0.f, 0.f, 0.f, 0.f}));
  advance(0.25);
  // Halfway through, only strict bounds are checked, so the test does not depend on the easing
  // curve.
  EXPECT_GT(alpha(), 0.f);
  EXPECT_LT(alpha(), 0.6f);
  EXPECT_EQ(completions, 0);
  advance(0.25);
  EXPECT_FLOAT_EQ(alpha(), 0.6f);
  EXPECT_EQ(completions, 1);
}

TEST_F(SceneShieldTest, ShowDuringTheFadeOutKillsItSoTheShieldStaysAndFadesBackUpFromWhereItWas) {
  shield().Show(0.8f);
  advance(0.5);
  shield().Hide();
  advance(0.25);
  const float midway = alpha();
  ASSERT_GT(midway, 0.f);
  ASSERT_LT(midway, 0.8f);
  shield().Show(0.8f);
  // One frame is enough to tell the cases apart: a fade restarted from zero would drop below
  // midway here.
  frames(1);
  EXPECT_GE(alpha(), midway) << "the new fade starts from the current opacity";
  // A second outlasts both the new half-second fade and the 0.25 s the old fade-out had left, so a
  // surviving fade-out would have deactivated the object by now.
  advance(1.0);
  EXPECT_TRUE(shield().object().activeSelf()) << "the killed fade-out never deactivates it";
  EXPECT_FLOAT_EQ(alpha(), 0.8f);
}

TEST_F(SceneShieldTest, HideDuringTheFadeInMeansTheShowCallbackNeverRuns) {
  int completions = 0;
  shield().Show(0.8f, [&] { ++completions; });
  advance(0.2);
  shield().Hide();
  // Covers the 0.3 s the fade-in still had to run as well as the whole fade-out, so a late
  // callback would be counted.
  advance(1.0);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(shield().object().activeSelf());
  EXPECT_FLOAT_EQ(alpha(), 0.f);
}

TEST_F(SceneShieldTest, ShowWithOpacityZeroLeavesTheShieldActiveAndTransparent) {
  shield().Show(0.f);
  advance(1.0);
  EXPECT_TRUE(shield().object().activeSelf());
  EXPECT_FLOAT_EQ(alpha(), 0.f);
}

TEST_F(SceneShieldTest, HideOnAHiddenShieldDeactivatesItAfterHalfASecond) {
  shield().object().setActive(true);
  shield().Hide();
  // 0.45 s and then 0.55 s bracket the half second, proving that deactivation waits for the end of
  // the fade.
  advance(0.45);
  EXPECT_TRUE(shield().object().activeSelf());
  advance(0.1);
  EXPECT_FALSE(shield().object().activeSelf());
}

TEST_F(SceneShieldTest, TheLoadingScreenKeepsItsAuthoredColourAndSpinsItsIconWhileShown) {
  loading().Show();
  EXPECT_TRUE(loading().object().activeSelf());
  EXPECT_TRUE(loading().icon->object().activeSelf());
  advance(0.5);
  EXPECT_FLOAT_EQ(loading().image->color().a, 0.7f);
  EXPECT_FLOAT_EQ(iconAlpha(), 1.f);
  EXPECT_TRUE(loading().rotateTween.isPlaying());
  const engine::Quat before = loading().icon->transform().localRotation();
  advance(0.25);
  EXPECT_NE(loading().icon->transform().localRotation(), before);
}

TEST_F(SceneShieldTest, TheLoadingScreenWithoutAnimationHidesTheIconAndLeavesTheSpinPaused) {
  loading().Show(false, 0.5f);
  EXPECT_FALSE(loading().icon->object().activeSelf());
  // The spin tween exists but is paused, which is why isActive and isPlaying differ.
  EXPECT_TRUE(loading().rotateTween.isActive());
  EXPECT_FALSE(loading().rotateTween.isPlaying());
  advance(0.5);
  EXPECT_FLOAT_EQ(loading().image->color().a, 0.5f);
  EXPECT_FLOAT_EQ(iconAlpha(), 0.f);
}

TEST_F(SceneShieldTest, HidingTheLoadingScreenDuringTheIconFadeInEndsTransparentAndThenPausesTheSpin) {
  loading().Show();
  // Counting from Show, Hide comes at 0.25 s, the icon's fade-in ends at 0.5 s and the fade-out at
  // 0.75 s. The checks at 0.55 s and 0.8 s fall on either side of that last end.
  advance(0.25);
  loading().Hide();
  advance(0.3);  // the icon's fade-in has ended; its fade-out has not
  EXPECT_GT(iconAlpha(), 0.f);
  EXPECT_TRUE(loading().rotateTween.isPlaying());
  advance(0.25);
  EXPECT_FLOAT_EQ(iconAlpha(), 0.f);
  EXPECT_FALSE(loading().rotateTween.isPlaying());
  EXPECT_FALSE(loading().object().activeSelf());
}

}  // namespace
