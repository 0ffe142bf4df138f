#include "game/objects/label_plate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/camera/screen.h"
#include "platform/core/engine.h"
#include "platform/core/field_traits.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/ui/canvas.h"

namespace Game::Scripts {
namespace {

constexpr float kReferenceHeight = 1920.f;  // the reference screen's height, in reference pixels
constexpr float kAlphaStep = 1.f / 64.f;    // smaller changes of alpha are not written

float smoothstep(float edge0, float edge1, float x) {
  if (edge1 <= edge0) return x < edge0 ? 0.f : 1.f;
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

}  // namespace

void LabelPlate::declareFields(engine::FieldList<LabelPlate>& f) {
  f.add("back", &LabelPlate::back);
  f.add("label", &LabelPlate::label);
  f.add("nearDistance", &LabelPlate::nearDistance);
  f.add("fadeStart", &LabelPlate::fadeStart);
  f.add("fadeEnd", &LabelPlate::fadeEnd);
  f.add("screenMargin", &LabelPlate::screenMargin);
  f.add("hudBand", &LabelPlate::hudBand);
  f.add("hudFade", &LabelPlate::hudFade);
}

void LabelPlate::onStart() {
  camera_ = engine::Camera::main();
  engine::Transform& t = transform();
  baseLocalPosition_ = t.localPosition();
  baseLocalScale_ = t.localScale();
  const engine::Vec3 scale = t.lossyScale();
  const auto* canvas = object().get<engine::ui::Canvas>();
  const engine::Vec2 size = canvas ? canvas->size : engine::Vec2{};
  worldSize_ = {size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)};
  if (auto* b = back.get()) backColor_ = b->color();
  if (auto* l = label.get()) labelColor_ = l->color();
  started_ = true;
}

void LabelPlate::onLateUpdate() {
  engine::Camera* camera = camera_.get();
  if (!started_ || !camera) return;
  // A beaten character's number is switched off: its plate goes with it, at once, instead of
  // lingering as an empty box over the body. Under an end screen no plate shows.
  if (const engine::ui::Text* l = label.get(); hidden_ || (l && !l->enabled())) {
    ApplyAlpha(0.f);
    // Switched off, it stays so until switched on again, which wakes the plate.
    if (l && !l->enabled()) engine().sleep(*this, {.watchedComponent = l});
    return;
  }
  engine::Transform& t = transform();
  engine::Transform* parent = t.parent();
  const engine::Vec3 anchorLocal = baseLocalPosition_ + nudge_;
  const engine::Vec3 anchor = parent ? parent->transformPoint(anchorLocal) : anchorLocal;
  const engine::Vec3 screen = camera->worldToScreenPoint(anchor);
  const float depth = screen.z;
  if (depth <= camera->nearClipPlane) {
    ApplyAlpha(0.f);
    Sleep(*camera, camera->nearClipPlane - depth, true);
    return;
  }

  const float height = static_cast<float>(engine::Screen::height());
  const float width = static_cast<float>(engine::Screen::width());
  const float referencePixel = height / kReferenceHeight;
  const float focal = 0.5f * height / std::tan(0.5f * camera->fieldOfView * engine::kDegToRad);
  const float pixelsPerUnit = focal / depth;

  const float size = nearDistance > 0.f && depth < nearDistance ? depth / nearDistance : 1.f;
  const float halfWidth = 0.5f * worldSize_.x * size * pixelsPerUnit;
  const float halfHeight = 0.5f * worldSize_.y * size * pixelsPerUnit;

  // Inwards from a side of the screen, at most the plate's width; a plate that would need more
  // belongs to a character leaving the picture, and fades out over another half width.
  const float margin = screenMargin * referencePixel;
  float needed = 0.f;
  if (screen.x - halfWidth < margin)
    needed = margin - (screen.x - halfWidth);
  else if (screen.x + halfWidth > width - margin)
    needed = (width - margin) - (screen.x + halfWidth);
  const float maxShift = 2.f * halfWidth;
  const float shift = std::clamp(needed, -maxShift, maxShift);
  const float edgeAlpha = halfWidth > 0.f ? std::clamp(1.f - (std::fabs(needed) - maxShift) / halfWidth, 0.f, 1.f) : 1.f;

  const float hudLine = height - hudBand * referencePixel;
  const float hudAlpha = hudFade > 0.f ? std::clamp((hudLine - (screen.y + halfHeight)) / (hudFade * referencePixel), 0.f, 1.f)
                                       : (screen.y + halfHeight <= hudLine ? 1.f : 0.f);
  const float distanceAlpha = 1.f - smoothstep(fadeStart, fadeEnd, depth);

  if (std::fabs(size - size_) > 1e-3f) {
    size_ = size;
    t.setLocalScale(baseLocalScale_ * size);
  }
  if (shift != 0.f || shiftPixels_ != 0.f || nudged_) {
    shiftPixels_ = shift;
    nudged_ = false;
    const engine::Vec3 world = anchor + camera->transform().right() * (shift / pixelsPerUnit);
    t.setLocalPosition(parent ? parent->inverseTransformPoint(world) : world);
  }
  ApplyAlpha(distanceAlpha * hudAlpha * edgeAlpha);
  // Beyond the fade the plate shows nothing wherever it falls on the screen; one that was not
  // moved aside and keeps its size stays as it is until it could come nearer than that.
  const float still = std::max(fadeEnd, nearDistance);
  if (fadeEnd > fadeStart && depth > still && shift == 0.f && alpha_ == 0.f && size_ == 1.f) Sleep(*camera, depth - still, false);
}

void LabelPlate::SetNudge(engine::Vec3 local) {
  if (local == nudge_) return;
  nudge_ = local;
  nudged_ = true;
}

void LabelPlate::Sleep(const engine::Camera& camera, float slack, bool behind) {
  // A margin for the rounding of the depth, which is worked out afresh each frame.
  slack -= 1e-3f * (1.f + std::fabs(slack) + std::fabs(fadeEnd));
  if (!(slack > 0.f)) return;
  // The chain from the plate up to the root: a write to any link may move the plate. A deeper
  // chain than this never sleeps.
  constexpr int kWatchedChain = 6;
  const engine::Transform* chain[kWatchedChain];
  int length = 0;
  for (const engine::Transform* link = &transform(); link; link = link->parent()) {
    if (length == kWatchedChain) return;
    chain[length++] = link;
  }
  // Going away from the plate keeps it out of sight, however far.
  constexpr float kAnyDistance = std::numeric_limits<float>::infinity();
  engine().sleep(*this, {.traveller = &camera.transform(),
                         .advance = behind ? kAnyDistance : slack,
                         .retreat = behind ? slack : kAnyDistance,
                         .watched = chain,
                         .watchedCount = length});
}

void LabelPlate::ApplyAlpha(float alpha) {
  alpha = std::round(alpha / kAlphaStep) * kAlphaStep;
  if (alpha == alpha_) return;
  alpha_ = alpha;
  if (auto* b = back.get()) b->setColor(backColor_.withAlpha(backColor_.a * alpha));
  if (auto* l = label.get()) l->setColor(labelColor_.withAlpha(labelColor_.a * alpha));
}

}  // namespace Game::Scripts
