#include "game/objects/label_plate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// Where the camera is and how it is turned, shared by all sleeping plates: thousands of them ask
// each frame, and the answer changes only when a transform of the camera's chain is written to.
// The chain is kept with the versions it had when the answer was worked out; transform versions
// are unique across all transforms and engines, and a transform's version moves with every change
// of its parent, so while each link from the camera up compares equal (the camera's own first,
// by address and version) the next link is the same live transform and the answer stands.
struct CameraPlacement {
  engine::Vec3 position{};
  engine::Quat rotation{};
};

CameraPlacement PlacementOf(const engine::Transform& view) {
  constexpr int kChain = 6;
  static const engine::Transform* chain[kChain] = {};
  static std::uint64_t versions[kChain] = {};
  static int length = 0;
  static CameraPlacement known{};
  bool same = length > 0 && chain[0] == &view;
  for (int i = 0; same && i < length; ++i) same = chain[i]->version() == versions[i];
  if (same) return known;
  length = 0;
  for (const engine::Transform* link = &view; link; link = link->parent()) {
    if (length == kChain) {
      length = 0;  // too deep to remember: asked afresh each time
      break;
    }
    chain[length] = link;
    versions[length++] = link->version();
  }
  known = {view.position(), view.rotation()};
  return known;
}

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
  if (sleeping_.on && StillAsleep(*camera)) {
    RestInEngine(*camera, sleeping_.slack - engine::distance(PlacementOf(camera->transform()).position,
                                                             sleeping_.cameraPosition));
    return;
  }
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
  sleeping_.on = false;
}

void LabelPlate::Sleep(const engine::Camera& camera, float slack, bool behind) {
  // A margin for the rounding of the depth, which is worked out afresh each frame.
  slack -= 1e-3f * (1.f + std::fabs(slack) + std::fabs(fadeEnd));
  if (!(slack > 0.f)) return;
  Sleeping s;
  int length = 0;
  for (const engine::Transform* link = &transform(); link; link = link->parent()) {
    if (length == kWatchedChain) return;
    s.chain[length] = link;
    s.versions[length++] = link->version();
  }
  const CameraPlacement view = PlacementOf(camera.transform());
  s.on = true;
  s.cameraPosition = view.position;
  s.cameraRotation = view.rotation;
  s.slack = slack;
  s.behind = behind;
  s.fadeStart = fadeStart;
  s.fadeEnd = fadeEnd;
  s.nearDistance = nearDistance;
  s.nearClip = camera.nearClipPlane;
  s.chainLength = length;
  sleeping_ = s;
  RestInEngine(camera, slack);
}

void LabelPlate::RestInEngine(const engine::Camera& camera, float slack) {
  // Going away from the plate keeps it out of sight, however far.
  constexpr float kAnyDistance = std::numeric_limits<float>::infinity();
  engine().sleep(*this, {.traveller = &camera.transform(),
                         .advance = sleeping_.behind ? kAnyDistance : slack,
                         .retreat = sleeping_.behind ? slack : kAnyDistance,
                         .watched = sleeping_.chain,
                         .watchedCount = sleeping_.chainLength});
}

bool LabelPlate::StillAsleep(const engine::Camera& camera) {
  const CameraPlacement view = PlacementOf(camera.transform());
  bool asleep = fadeStart == sleeping_.fadeStart && fadeEnd == sleeping_.fadeEnd &&
                nearDistance == sleeping_.nearDistance && camera.nearClipPlane == sleeping_.nearClip &&
                view.rotation == sleeping_.cameraRotation &&
                engine::distance(view.position, sleeping_.cameraPosition) < sleeping_.slack;
  // From the plate upwards: a link is looked at only once the one below it is known unchanged.
  for (int i = 0; asleep && i < sleeping_.chainLength; ++i) asleep = sleeping_.chain[i]->version() == sleeping_.versions[i];
  sleeping_.on = asleep;
  return asleep;
}

void LabelPlate::ApplyAlpha(float alpha) {
  alpha = std::round(alpha / kAlphaStep) * kAlphaStep;
  if (alpha == alpha_) return;
  alpha_ = alpha;
  if (auto* b = back.get()) b->setColor(backColor_.withAlpha(backColor_.a * alpha));
  if (auto* l = label.get()) l->setColor(labelColor_.withAlpha(labelColor_.a * alpha));
}

}  // namespace Game::Scripts
