/*
 * Builds, on each request, a snapshot of the ad, banner and toast to draw, and forwards presses to
 * the simulated network. Nothing is stored here: countdowns are worked out from the time passed
 * in, which must be on the same clock as the recorded shownAt times.
 */
#include "platform/services/ad_overlay.h"

#include <algorithm>

#include "platform/android/desktop_bridge.h"
#include "platform/core/engine.h"

namespace engine::services::ads {

namespace {

// Null when no network has been made yet or another kind is installed; callers then report no ad
// or banner.
SimulatedAdNetwork* simulated() { return dynamic_cast<SimulatedAdNetwork*>(currentNetwork()); }

std::optional<ToastOnScreen> toastAt(double now) {
  auto* bridge = dynamic_cast<android::DesktopBridge*>(&android::bridge());
  if (!bridge) return std::nullopt;
  // Toasts take turns, as on a device: each starts when it was shown or when the one before it
  // went away, whichever is later.
  const auto& toasts = bridge->toasts();
  // Earlier than any real time, so the first toast starts at its own shownAt.
  double previousEnd = -1e300;
  for (std::size_t i = 0; i < toasts.size(); ++i) {
    // Two 2-second toasts shown at 0 and 1 run 0 to 2 and 2 to 4; at 1.5 the first has 0.5 left
    // and one waiting.
    double start = std::max(toasts[i].shownAt, previousEnd);
    double end = start + toasts[i].seconds();
    if (start <= now && now < end) {
      int waiting = 0;
      for (std::size_t j = i + 1; j < toasts.size(); ++j) waiting += toasts[j].shownAt <= now ? 1 : 0;
      return ToastOnScreen{toasts[i].text, end - now, waiting};
    }
    previousEnd = end;
  }
  return std::nullopt;
}

}  // namespace

ScreenOverlay screenOverlayAt(double now) {
  ScreenOverlay overlay;
  if (SimulatedAdNetwork* network = simulated()) {
    if (const auto* ad = network->showing()) {
      double elapsed = now - ad->shownAt;
      AdOnScreen view;
      view.kind = ad->kind;
      view.placement = ad->placement;
      view.secondsLeft = ad->ended ? 0.0 : std::max(0.0, ad->length - elapsed);
      view.secondsUntilClose = ad->ended ? 0.0 : std::max(0.0, ad->closeAfter - elapsed);
      // The tolerance absorbs floating-point rounding left in the subtraction.
      view.canClose = view.secondsUntilClose <= 1e-6;
      overlay.ad = view;
    }
    overlay.banner = network->bannerDisplayed();
  }
  overlay.toast = toastAt(now);
  return overlay;
}

ScreenOverlay screenOverlay() {
  Engine* engine = Engine::current();
  return screenOverlayAt(engine ? engine->time().realtimeSinceStartup : 0.0);
}

bool adOnScreen() {
  const SimulatedAdNetwork* network = simulated();
  return network && network->showing();
}

bool pressAdClose() {
  SimulatedAdNetwork* network = simulated();
  return network && network->pressClose();
}

bool pressAd() {
  SimulatedAdNetwork* network = simulated();
  return network && network->pressAd();
}

bool pressBanner() {
  SimulatedAdNetwork* network = simulated();
  return network && network->pressBanner();
}

}  // namespace engine::services::ads
