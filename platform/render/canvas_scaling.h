// How the 1080 x 1920 reference screen maps onto the real screen.
//
// The whole reference screen always fits: scale = min(width / 1080, height / 1920). On a
// screen of another shape some room is left over along one axis; each overlay item takes
// its share of that room by its anchor (0 = none, 0.5 = half, 1 = all of it), so an item
// anchored to the top stays at the top of a tall phone and a centred one stays centred.
// Touch input goes the other way with toReference. Plain value, no state.
#pragma once

#include "platform/math/vec.h"

namespace engine::render {

struct CanvasScaling {
  float scale = 1.f;   // screen pixels per reference pixel
  Vec2 spare{};        // screen pixels left over after fitting, per axis (one of them is 0)

  // A screen of zero or negative size gives scale 0: everything maps to the corner.
  static CanvasScaling fit(int screenWidth, int screenHeight);

  Vec2 toScreen(Vec2 reference, Vec2 anchor) const {
    return {reference.x * scale + spare.x * anchor.x, reference.y * scale + spare.y * anchor.y};
  }
  Vec2 toReference(Vec2 screen, Vec2 anchor) const;
};

}  // namespace engine::render
