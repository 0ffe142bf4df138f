#include "app/common/screen_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/canvas_scaling.h"

namespace app {

namespace {

namespace ads = engine::services::ads;
namespace render = engine::render;
using engine::Color;
using engine::Vec2;

// Layout on the 1080 x 1920 reference screen, each part with the anchor that keeps it at its
// edge of a screen of another shape.
constexpr Vec2 kTopRight{1.f, 1.f};
constexpr Vec2 kBottom{0.5f, 0.f};
// Reference y grows upwards, so this is the top right corner: x = 1080 - 48 - 120 = 912 and y =
// 1920 - 48 - 120 = 1752, which leaves a margin of 48 on both sides.
constexpr render::Rect kCloseButton{1080.f - 48.f - 120.f, 1920.f - 48.f - 120.f, 120.f, 120.f};
constexpr render::Rect kBanner{90.f, 0.f, 900.f, 150.f};
// Starts at 230, which is 80 above the banner's top edge at 150, so the two don't overlap.
constexpr render::Rect kToast{110.f, 230.f, 860.f, 130.f};
// Covers the spare room of any screen shape too: the ad hides the whole game.
constexpr render::Rect kWholeScreen{-20000.f, -20000.f, 1080.f + 40000.f, 1920.f + 40000.f};

constexpr Color kAdBackground{0.06f, 0.05f, 0.10f, 0.96f};
constexpr Color kAdPanel{0.16f, 0.13f, 0.26f, 1.f};
constexpr Color kAccent{0.94f, 0.66f, 0.19f, 1.f};
constexpr Color kText{0.95f, 0.93f, 1.f, 1.f};
constexpr Color kTextDim{0.75f, 0.72f, 0.85f, 1.f};
constexpr Color kToastBox{0.12f, 0.12f, 0.12f, 0.88f};

// Whole seconds left, as a countdown shows them: 2.1 s reads "3".
std::string secondsText(double seconds) { return std::to_string(static_cast<long>(std::ceil(std::max(0.0, seconds) - 1e-9))); }

render::OverlayText text(std::string s, render::Rect rect, float size, Color color, Vec2 anchor = render::kAnchorCenter) {
  render::OverlayText t;
  t.text = std::move(s);
  t.rect = rect;
  t.pixelSize = size;
  t.color = color;
  // Placement names and toast messages come from outside this code, so they are drawn as plain
  // text and not read as markup.
  t.richText = false;
  t.wrap = true;
  t.anchor = anchor;
  return t;
}

render::OverlayRect box(render::Rect rect, Color color, float corner, Vec2 anchor = render::kAnchorCenter) {
  render::OverlayRect r;
  r.rect = rect;
  r.color = color;
  r.cornerRadius = corner;
  r.anchor = anchor;
  return r;
}

void appendAd(const ads::AdOnScreen& ad, render::RenderFrame& frame) {
  frame.overlay.push_back(box(kWholeScreen, kAdBackground, 0.f));
  frame.overlay.push_back(box({90.f, 560.f, 900.f, 800.f}, kAdPanel, 48.f));
  // What a player sees of an ad: that it is one, and one countdown, in the corner where the
  // close button comes. The placement is the game's bookkeeping and stays off the card.
  frame.overlay.push_back(text("Ad", {90.f, 1120.f, 900.f, 160.f}, 120.f, kAccent));
  const bool rewarded = ad.kind == ads::AdKind::RewardedVideo;
  const char* line = ad.secondsLeft > 0.0 ? (rewarded ? "Watch to the end for your reward" : "The game goes on after the ad")
                                          : (rewarded ? "Reward earned" : "Ad finished");
  frame.overlay.push_back(text(line, {90.f, 820.f, 900.f, 120.f}, 48.f, kText));
  if (ad.canClose) {
    render::OverlayRect button = box(kCloseButton, kAccent, 0.f, kTopRight);
    button.shape = render::OverlayShape::Ellipse;
    frame.overlay.push_back(button);
    render::OverlayText cross = text("X", kCloseButton, 64.f, kAdBackground.withAlpha(1.f), kTopRight);
    cross.bold = true;
    frame.overlay.push_back(cross);
  } else {
    frame.overlay.push_back(text(secondsText(ad.secondsUntilClose), kCloseButton, 48.f, kTextDim, kTopRight));
  }
}

void appendToast(const ads::ToastOnScreen& toast, render::RenderFrame& frame) {
  // A toast fades out over its last quarter second.
  const float alpha = static_cast<float>(std::clamp(toast.secondsLeft / 0.25, 0.0, 1.0));
  // The box keeps its own translucency while fading: with 0.125 s left, alpha is 0.5 and the box
  // is drawn at 0.88 * 0.5 = 0.44.
  frame.overlay.push_back(box(kToast, kToastBox.withAlpha(kToastBox.a * alpha), 64.f, kBottom));
  frame.overlay.push_back(text(toast.text, {kToast.x + 40.f, kToast.y, kToast.width - 80.f, kToast.height}, 40.f,
                               kText.withAlpha(alpha), kBottom));
}

// Edges count as inside. The close button is drawn as an ellipse but tested as its full rectangle,
// so its corners respond too.
bool inside(const render::Rect& r, Vec2 p) { return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height; }

}  // namespace

void appendScreenOverlay(const ads::ScreenOverlay& overlay, render::RenderFrame& frame) {
  if (overlay.banner && !overlay.ad) {
    frame.overlay.push_back(box(kBanner, kAdPanel, 0.f, kBottom));
    frame.overlay.push_back(text("Banner ad", kBanner, 44.f, kAccent, kBottom));
  }
  if (overlay.ad) appendAd(*overlay.ad, frame);
  // Toasts are the system's, drawn over everything, an ad included.
  if (overlay.toast) appendToast(*overlay.toast, frame);
}

// With an ad up, a point anywhere on the screen belongs to it, beyond the panel as well, and the
// close area counts as plain Ad until canClose is set. The toast isn't tested, so a press on it
// falls through to whatever is beneath.
OverlayPart overlayHit(const ads::ScreenOverlay& overlay, Vec2 point, int screenWidth, int screenHeight) {
  const render::CanvasScaling scaling = render::CanvasScaling::fit(screenWidth, screenHeight);
  if (overlay.ad) {
    if (overlay.ad->canClose && inside(kCloseButton, scaling.toReference(point, kTopRight))) return OverlayPart::AdClose;
    return OverlayPart::Ad;
  }
  if (overlay.banner && inside(kBanner, scaling.toReference(point, kBottom))) return OverlayPart::Banner;
  return OverlayPart::None;
}

bool pressOverlay(OverlayPart part) {
  switch (part) {
    case OverlayPart::AdClose: return ads::pressAdClose();
    case OverlayPart::Ad: return ads::pressAd();
    case OverlayPart::Banner: return ads::pressBanner();
    case OverlayPart::None: return false;
  }
  // Reached only if the value is none of the enumerators.
  return false;
}

}  // namespace app
