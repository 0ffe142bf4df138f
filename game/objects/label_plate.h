// LabelPlate: keeps a character's world-space label plate readable from the running camera.
//
// It sits on the label's world-space canvas (a child of the character) and, once per frame in
// the late step (after the camera brain has placed the main camera), looks at where the plate
// falls on screen:
//   - closer than `nearDistance` the plate shrinks with the distance, so a character right in
//     front of the camera does not cover the track with a huge plate; farther away it keeps its
//     world size and so gets smaller with the distance, as the character does;
//   - from `fadeStart` to `fadeEnd` (world units in front of the camera) it fades out, so that
//     the far rows do not pile up into a wall of plates under the title; behind the camera it
//     is not shown at all;
//   - a plate that would reach into the top `hudBand` of the screen (reference pixels) fades out
//     there, so it never shows through the HUD;
//   - a plate that would be cut by a side of the screen is moved inwards along the camera's
//     right axis, by at most its width, so its character's number stays whole and the plate
//     still stands by its character; one that would need more (its character is leaving the
//     picture) fades out instead.
// Only the look changes: the plate's own transform and the alpha of its two graphics, never a
// collider, a tag, an enabled flag or the text.
//
// Cost: one projection and a few multiplications per plate per frame; the transform and the
// colours are written only when they change. The camera is taken once, at start.
#pragma once

#include "platform/camera/camera.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Game::Scripts {

class LabelPlate : public engine::Component {
  ENGINE_COMPONENT(LabelPlate)
 public:
  static void declareFields(engine::FieldList<LabelPlate>& f);

  void onStart() override;
  void onLateUpdate() override;

  // Authored.
  engine::Ref<engine::ui::Image> back;
  engine::Ref<engine::ui::Text> label;
  float nearDistance = 14.f;  // world units: closer than this the plate shrinks
  float fadeStart = 34.f;     // world units in front of the camera
  float fadeEnd = 52.f;
  float screenMargin = 16.f;  // reference pixels kept free at the screen's sides
  float hudBand = 300.f;      // reference pixels at the top of the screen left to the HUD
  float hudFade = 80.f;       // reference pixels over which a plate fades below that band

  // What the last frame decided, for tests.
  float Alpha() const { return alpha_; }
  float SizeFactor() const { return size_; }
  float ShiftPixels() const { return shiftPixels_; }

 private:
  void ApplyAlpha(float alpha);

  engine::Ref<engine::Camera> camera_;
  bool started_ = false;
  engine::Vec3 baseLocalPosition_{};
  engine::Vec3 baseLocalScale_{1.f, 1.f, 1.f};
  engine::Vec2 worldSize_{};  // the plate's width and height in world units at its authored scale
  engine::Color backColor_{};
  engine::Color labelColor_{};
  float alpha_ = 1.f;
  float size_ = 1.f;
  float shiftPixels_ = 0.f;
};

}  // namespace Game::Scripts
