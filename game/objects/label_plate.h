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
//   - a plate whose label has been switched off (its character beaten) shows nothing at all.
// Only the look changes: the plate's own transform and the alpha of its two graphics, never a
// collider, a tag, an enabled flag or the text.
//
// Cost: one projection and a few multiplications per plate per frame; the transform and the
// colours are written only when they change. The camera is taken once, at start.
// A plate that shows nothing because it is beyond `fadeEnd` or behind the camera sleeps: it is
// out of the engine's late-step list (Engine::sleep) until the camera has moved towards it along
// its view axis by as much as the plate's depth may change before it could show (its depth
// changes by exactly that move, so a camera running on past the plates behind it never wakes
// them), the camera turns, or a transform from the plate up to the root is written. A sleeping
// plate costs nothing per frame; woken, it looks again as above and may fall asleep again. A
// plate whose label is switched off sleeps until the label is switched on again (or goes).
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

  // Moves the plate's anchor by an offset in its parent's axes: a feedback effect that draws
  // the character's model away from its root (game/feel/model_nudge.h) takes the plate along,
  // and the plate still keeps itself readable from there. Zero puts it back.
  void SetNudge(engine::Vec3 local);
  // While an end screen covers the level its text must not sit on plates: every plate shows
  // nothing until this is cleared (the flow clears it for each new level).
  static void HideAll(bool hidden) { hidden_ = hidden; }
  static bool AllHidden() { return hidden_; }
  engine::Vec3 Nudge() const { return nudge_; }

  // What the last frame decided, for tests.
  float Alpha() const { return alpha_; }
  float SizeFactor() const { return size_; }
  float ShiftPixels() const { return shiftPixels_; }

 private:
  void ApplyAlpha(float alpha);
  // Leaves the engine's step lists until the camera has gone `slack` towards the plate along
  // its view axis, turned, or something above the plate moved. `behind`: the plate is behind
  // the camera, which must back away to reach it; else it is beyond the fade, which the camera
  // reaches by going forwards.
  void Sleep(const engine::Camera& camera, float slack, bool behind);

  engine::Ref<engine::Camera> camera_;
  bool started_ = false;
  engine::Vec3 baseLocalPosition_{};
  static inline bool hidden_ = false;
  engine::Vec3 nudge_{};
  bool nudged_ = false;  // the nudge changed since the plate was last placed
  engine::Vec3 baseLocalScale_{1.f, 1.f, 1.f};
  engine::Vec2 worldSize_{};  // the plate's width and height in world units at its authored scale
  engine::Color backColor_{};
  engine::Color labelColor_{};
  float alpha_ = 1.f;
  float size_ = 1.f;
  float shiftPixels_ = 0.f;
};

}  // namespace Game::Scripts
