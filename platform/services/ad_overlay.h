// What the outside services put on screen, as a small model for the front-ends to draw: the ad
// being shown by the simulated network (a full-screen overlay with a countdown and a close
// button), whether its banner is displayed (a strip at the bottom), and the Android toast on
// screen (from the desktop bridge, desktop_bridge.h). Headless runs draw nothing; the simulated
// network closes its ads by itself there (simulated_ad_network.h).
//
// A front-end reads screenOverlay() once per frame, after the frame, and draws it over the game;
// a click on the close button calls pressAdClose(), a click elsewhere on the ad pressAd(), a
// click on the banner pressBanner(). Each returns false, and does nothing, when there is no
// such thing on screen (or, for the close button, while it is not there yet). Times are the
// running engine's real time. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/services/simulated_ad_network.h"

namespace engine::services::ads {

struct AdOnScreen {
  AdKind kind = AdKind::Interstitial;
  std::string placement;
  double secondsLeft = 0.0;        // until the ad has played (the countdown); 0 once it has
  bool canClose = false;           // the close button is there
  double secondsUntilClose = 0.0;  // until the close button appears; 0 once it is there
};

struct ToastOnScreen {
  std::string text;
  double secondsLeft = 0.0;  // until it goes away
  int waiting = 0;           // toasts shown after it, waiting for their turn
};

struct ScreenOverlay {
  std::optional<AdOnScreen> ad;
  bool banner = false;
  std::optional<ToastOnScreen> toast;
};

ScreenOverlay screenOverlay();
// Whether an ad covers the screen now; cheap enough for every frame (nothing is copied).
bool adOnScreen();
// The same at a given real time (tests, and front-ends that keep their own clock).
ScreenOverlay screenOverlayAt(double realSeconds);

bool pressAdClose();
bool pressAd();
bool pressBanner();

}  // namespace engine::services::ads
