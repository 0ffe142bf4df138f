// The screen that user-interface canvases lay out on, and the scale from the reference screen.
//
// Canvas layout is authored on the 1080 x 1920 reference screen (portrait). The real screen
// may be any size: the front-end reports it with setScreenSize() whenever the drawable changes
// (headless runs keep the reference size). The whole reference screen always fits, so the
// scale factor is min(width / 1080, height / 1920), the same rule the renderer uses; the room
// left over along one axis goes to whatever is anchored to that axis's edges.
//
// World-space canvases need a camera to find where they show on screen. Whoever owns the main
// camera installs a projection with setWorldToScreen(); without one, elements of world-space
// canvases have no screen position and are never hit by the pointer.
//
// These are process-wide, like the screen they describe; tests that change them restore them.
#pragma once

#include <functional>
#include <optional>

#include "platform/math/vec.h"

namespace engine::ui {

inline constexpr float kReferenceWidth = 1080.f;
inline constexpr float kReferenceHeight = 1920.f;

struct ScreenSize {
  int width = 1080;
  int height = 1920;
  constexpr bool operator==(const ScreenSize&) const = default;
};

ScreenSize screenSize();
// Sizes of zero or below are kept as given; the scale factor is then 0 and nothing is hit.
void setScreenSize(int width, int height);

// Screen pixels per reference pixel: min(width / 1080, height / 1920), 0 for an empty screen.
float canvasScaleFactor();
float canvasScaleFactor(ScreenSize screen);

// A world point to the screen: x, y in pixels from the bottom-left, z the distance in front of
// the camera. Returns none when no camera can project it.
using WorldToScreen = std::function<std::optional<Vec3>(Vec3 world)>;
void setWorldToScreen(WorldToScreen projection);
const WorldToScreen& worldToScreen();

// A rectangle in screen pixels; (x, y) is its bottom-left corner.
struct ScreenRect {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  constexpr bool operator==(const ScreenRect&) const = default;
};

}  // namespace engine::ui
