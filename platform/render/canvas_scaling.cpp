#include "platform/render/canvas_scaling.h"

#include <algorithm>

#include "platform/render/render_frame.h"

namespace engine::render {

CanvasScaling CanvasScaling::fit(int screenWidth, int screenHeight) {
  if (screenWidth <= 0 || screenHeight <= 0) return {.scale = 0.f, .spare = {}};
  float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  float scale = std::min(w / kReferenceWidth, h / kReferenceHeight);
  // The axis that decided the scale has no spare room; clamp tiny float residue to zero.
  Vec2 spare{std::max(0.f, w - kReferenceWidth * scale), std::max(0.f, h - kReferenceHeight * scale)};
  return {.scale = scale, .spare = spare};
}

Vec2 CanvasScaling::toReference(Vec2 screen, Vec2 anchor) const {
  if (scale <= 0.f) return {};
  return {(screen.x - spare.x * anchor.x) / scale, (screen.y - spare.y * anchor.y) / scale};
}

}  // namespace engine::render
