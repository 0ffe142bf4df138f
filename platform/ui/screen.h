// The scale from the reference screen to the real one, for user-interface canvases.
//
// Canvas layout is authored on the 1080 x 1920 reference screen (portrait). The real screen is
// whatever engine::Screen says (platform/camera/screen.h; front-ends set it, headless runs keep
// the reference size). The whole reference screen always fits, so the scale factor is
// min(width / 1080, height / 1920), the same rule the renderer uses; the room left over along
// one axis goes to whatever is anchored to that axis's edges.
#pragma once

#include "platform/math/vec.h"

namespace engine::ui {

inline constexpr float kReferenceWidth = 1080.f;
inline constexpr float kReferenceHeight = 1920.f;

// Screen pixels per reference pixel, for the current screen or a given size; 0 for an empty one.
float canvasScaleFactor();
float canvasScaleFactor(int screenWidth, int screenHeight);

// A rectangle in screen pixels; (x, y) is its bottom-left corner.
struct ScreenRect {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  constexpr bool operator==(const ScreenRect&) const = default;
};

}  // namespace engine::ui
