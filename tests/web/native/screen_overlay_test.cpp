// The services' screen overlay: what it draws, and which presses it takes from the game.
#include "app/common/screen_overlay.h"

#include "platform/render/canvas_scaling.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace app {
namespace {

namespace ads = engine::services::ads;
namespace render = engine::render;

// Builds overlay states by hand, has appendScreenOverlay draw them into a RenderFrame, and asks
// overlayHit which part a press at a given point belongs to. Drawn items are read back from
// frame.overlay in drawing order: the first lies at the bottom, the last on top. The two functions
// are given the same state separately, so the tests check both that a part is seen and that it
// takes the right presses. Points are in screen pixels with y running up from the bottom edge.
ads::ScreenOverlay adOnScreen(bool canClose, double secondsLeft = 2.1) {
  ads::ScreenOverlay overlay;
  ads::AdOnScreen ad;
  ad.kind = ads::AdKind::Interstitial;
  ad.placement = "FS45";
  ad.secondsLeft = secondsLeft;
  ad.canClose = canClose;
  ad.secondsUntilClose = canClose ? 0.0 : 1.5;
  overlay.ad = ad;
  return overlay;
}

// Keeps the texts in drawing order and skips the rectangles, so a test can look for a label
// without knowing how many boxes lie around it.
std::vector<std::string> texts(const render::RenderFrame& frame) {
  std::vector<std::string> out;
  for (const render::OverlayItem& item : frame.overlay)
    if (const auto* t = std::get_if<render::OverlayText>(&item)) out.push_back(t->text);
  return out;
}

// Compares whole strings, so "Ad ends in 3 s" is not found by a part of it.
bool has(const std::vector<std::string>& list, const std::string& text) {
  for (const std::string& s : list)
    if (s == text) return true;
  return false;
}

TEST(ScreenOverlay, NothingOnScreenDrawsNothingAndTakesNoPress) {
  render::RenderFrame frame;
  appendScreenOverlay({}, frame);
  EXPECT_TRUE(frame.overlay.empty());
  // The middle of the screen is pressed, and None means that the press goes on to the game.
  EXPECT_EQ(overlayHit({}, {540.f, 960.f}, 1080, 1920), OverlayPart::None);
  EXPECT_FALSE(pressOverlay(OverlayPart::None));
}

TEST(ScreenOverlay, AnAdCoversTheWholeScreenWhateverItsShape) {
  // The shapes are 9:16 at two sizes, a taller phone and a landscape window. A cover of just the
  // 9:16 canvas would leave bars showing on the last two.
  for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1170, 2532}, std::pair{405, 720}, std::pair{1280, 720}}) {
    render::RenderFrame frame;
    frame.screenWidth = w;
    frame.screenHeight = h;
    appendScreenOverlay(adOnScreen(false), frame);
    ASSERT_FALSE(frame.overlay.empty());
    // The cover has to be the first item, since anything drawn before it would lie beneath it.
    const auto* cover = std::get_if<render::OverlayRect>(&frame.overlay.front());
    ASSERT_NE(cover, nullptr);
    const render::CanvasScaling s = render::CanvasScaling::fit(w, h);
    // The rectangle is in canvas units relative to its anchor, so both corners are converted to
    // pixels before they are compared with the screen.
    const engine::Vec2 low = s.toScreen({cover->rect.x, cover->rect.y}, cover->anchor);
    const engine::Vec2 high = s.toScreen({cover->rect.x + cover->rect.width, cover->rect.y + cover->rect.height}, cover->anchor);
    // The cover may reach past the edges but not stop short of them, hence the one-sided
    // comparisons.
    EXPECT_LE(low.x, 0.f) << w << "x" << h;
    EXPECT_LE(low.y, 0.f) << w << "x" << h;
    EXPECT_GE(high.x, static_cast<float>(w)) << w << "x" << h;
    EXPECT_GE(high.y, static_cast<float>(h)) << w << "x" << h;
    EXPECT_GT(cover->color.a, 0.9f);
  }
}

// A player sees that it is an ad and one countdown (whole seconds until it may be closed, in
// the close button's corner); never the placement, which is the game's bookkeeping.
TEST(ScreenOverlay, TheCardSaysAdWithOneCountdownAndNoPlacement) {
  struct Case {
    double untilClose;
    double left;
    bool rewarded;
    const char* countdown;  // nullptr: the close button is there instead
    const char* line;
  };
  const Case cases[] = {{2.1, 4.0, false, "3", "The game goes on after the ad"},
                        {3.0, 4.0, false, "3", "The game goes on after the ad"},
                        {0.4, 1.0, true, "1", "Watch to the end for your reward"},
                        {0.0, 0.0, false, nullptr, "Ad finished"},
                        {0.0, 0.0, true, nullptr, "Reward earned"}};
  for (const Case& c : cases) {
    ads::ScreenOverlay overlay = adOnScreen(c.untilClose <= 0.0, c.left);
    overlay.ad->kind = c.rewarded ? ads::AdKind::RewardedVideo : ads::AdKind::Interstitial;
    overlay.ad->secondsUntilClose = c.untilClose;
    render::RenderFrame frame;
    appendScreenOverlay(overlay, frame);
    const std::vector<std::string> shown = texts(frame);
    EXPECT_TRUE(has(shown, "Ad")) << c.line;
    EXPECT_TRUE(has(shown, c.line)) << c.line;
    EXPECT_EQ(has(shown, "X"), c.countdown == nullptr) << c.line;
    int countdowns = 0;
    for (const std::string& t : shown) {
      EXPECT_EQ(t.find("FS45"), std::string::npos) << t;
      if (!t.empty() && t.find_first_not_of("0123456789") == std::string::npos) ++countdowns;
      if (t.find(" s") != std::string::npos && t.find_first_of("0123456789") != std::string::npos) ++countdowns;
    }
    EXPECT_EQ(countdowns, c.countdown ? 1 : 0) << c.line;
    if (c.countdown) {
      EXPECT_TRUE(has(shown, c.countdown)) << c.line;
    }
  }
}

TEST(ScreenOverlay, WhileAnAdIsShownEveryPressIsTheAds) {
  // The close button sits in the top-right corner of any screen; until it is there a press
  // on its place is a press on the ad.
  struct Screen {
    int w, h;
  };
  // On 1080x1920 the fitted width is 1080, which puts the corner at x = 1080 - 54 = 1026 and y =
  // 1862.4. On 1280x720 it is 720 * 9 / 16 = 405, so x = 1280 - 20.25 = 1259.75: the button
  // follows the screen's real edge, while its size follows the fitted canvas.
  for (Screen s : {Screen{1080, 1920}, Screen{1170, 2532}, Screen{1280, 720}}) {
    // 5 % of the fitted screen's width in from the right edge, 3 % of the height down from the top.
    const engine::Vec2 corner{static_cast<float>(s.w) - 0.05f * static_cast<float>(std::min(s.w, s.h * 9 / 16)),
                              static_cast<float>(s.h) * 0.97f};
    EXPECT_EQ(overlayHit(adOnScreen(true), corner, s.w, s.h), OverlayPart::AdClose) << s.w << "x" << s.h;
    // The same point without a close button still belongs to the ad and does not fall through to
    // the game.
    EXPECT_EQ(overlayHit(adOnScreen(false), corner, s.w, s.h), OverlayPart::Ad) << s.w << "x" << s.h;
    EXPECT_EQ(overlayHit(adOnScreen(true), {static_cast<float>(s.w) / 2, static_cast<float>(s.h) / 2}, s.w, s.h),
              OverlayPart::Ad);
    EXPECT_EQ(overlayHit(adOnScreen(true), {1.f, 1.f}, s.w, s.h), OverlayPart::Ad);
  }
}

TEST(ScreenOverlay, TheBannerTakesOnlyPressesOnItself) {
  ads::ScreenOverlay overlay;
  overlay.banner = true;
  render::RenderFrame frame;
  appendScreenOverlay(overlay, frame);
  EXPECT_TRUE(has(texts(frame), "Banner ad"));
  // A tall phone: the banner stays at the bottom edge.
  EXPECT_EQ(overlayHit(overlay, {585.f, 40.f}, 1170, 2532), OverlayPart::Banner);
  // This point and the next two bound the banner: the screen's centre, a spot 400 pixels up, and
  // one at the banner's height but 2 pixels from the left edge all miss it.
  EXPECT_EQ(overlayHit(overlay, {585.f, 1266.f}, 1170, 2532), OverlayPart::None);
  EXPECT_EQ(overlayHit(overlay, {585.f, 400.f}, 1170, 2532), OverlayPart::None);
  EXPECT_EQ(overlayHit(overlay, {2.f, 40.f}, 1170, 2532), OverlayPart::None);
}

TEST(ScreenOverlay, AToastIsDrawnOverEverythingAndFadesAtItsEnd) {
  ads::ScreenOverlay overlay = adOnScreen(true);
  overlay.banner = true;
  overlay.toast = ads::ToastOnScreen{"No internet connection. Try again", 1.0, 0};
  render::RenderFrame frame;
  appendScreenOverlay(overlay, frame);
  // The toast's text has to be the very last item, so neither the ad nor its close button can
  // cover it.
  const auto* last = std::get_if<render::OverlayText>(&frame.overlay.back());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->text, "No internet connection. Try again");
  EXPECT_FLOAT_EQ(last->color.a, 1.f);
  EXPECT_FALSE(has(texts(frame), "Banner ad")) << "the ad hides the banner";
  // A toast takes no press: the game (or the ad) below it gets it.
  overlay.ad.reset();
  overlay.banner = false;
  EXPECT_EQ(overlayHit(overlay, {540.f, 290.f}, 1080, 1920), OverlayPart::None);

  // With a full second left the text was opaque; at 0.1 s it has to be more than half faded but
  // not yet gone. The fade is thus confined to the end of the toast's time.
  overlay.toast->secondsLeft = 0.1;
  render::RenderFrame fading;
  appendScreenOverlay(overlay, fading);
  const auto* text = std::get_if<render::OverlayText>(&fading.overlay.back());
  ASSERT_NE(text, nullptr);
  EXPECT_LT(text->color.a, 0.5f);
  EXPECT_GT(text->color.a, 0.f);
}

}  // namespace
}  // namespace app
