// What the outside services show, drawn over the game by the front-ends with a screen: the ad
// on screen (a full-screen panel with its countdown and, once it may be closed, a close
// button), the banner (a strip along the bottom) and the Android toast (a rounded box above
// the banner). The model is the services' (platform/services/ad_overlay.h); this is its look
// and its touch areas, so that every front-end draws it and hit-tests it the same way.
//
// appendScreenOverlay adds the items to a frame after the scene's own (a render system's
// overlay layer, render_system.h). overlayHit tells a front-end whether a press at a screen
// point belongs to the overlay, and to which part: a press the overlay takes must not reach
// the game. While an ad is on screen every press is the ad's. Plain functions, no state.
#pragma once

#include "platform/math/vec.h"
#include "platform/render/render_frame.h"
#include "platform/services/ad_overlay.h"

namespace app {

void appendScreenOverlay(const engine::services::ads::ScreenOverlay& overlay, engine::render::RenderFrame& frame);

enum class OverlayPart { None, AdClose, Ad, Banner };

// `point` in screen pixels from the bottom-left of a screen of the given size.
OverlayPart overlayHit(const engine::services::ads::ScreenOverlay& overlay, engine::Vec2 point, int screenWidth,
                       int screenHeight);

// Gives the press to the services (pressAdClose, pressAd, pressBanner); false for None or when
// the services had nothing there any more.
bool pressOverlay(OverlayPart part);

}  // namespace app
