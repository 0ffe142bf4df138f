/*
 * Each late step saves the camera's pose, builds the drawn one from it (a held pose first, then
 * the shake's offset on top) and writes it back only if the two differ. Kick() and Hold() set up
 * the effect and list Restore(), which returns the saved pose after the draw.
 */
#include "game/feel/camera_shake.h"

#include <algorithm>
#include <cmath>

#include "game/feel/after_draw.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace Game::Scripts::Feel {

void CameraShake::Kick(float amplitude, float seconds) {
  if (amplitude <= 0.f || seconds <= 0.f) return;
  // The running shake counts by its linear remainder: 0.4 over 0.5 s with 0.25 s left is 0.2, so a
  // new kick of 0.3 replaces it and one of 0.1 is dropped.
  const float now = left_ > 0.f ? amplitude_ * (left_ / seconds_) : 0.f;
  if (amplitude < now) return;
  amplitude_ = amplitude;
  seconds_ = seconds;
  left_ = seconds;
  KeepRestoring();
}

void CameraShake::Hold(int frames) {
  if (frames <= 0) return;
  // A hold asked for during another keeps the first picture and can only lengthen the count.
  if (holdFrames_ == 0) {
    // Frozen on the picture drawn last (the brain's pose if nothing was drawn yet).
    heldPosition_ = drawnOnce_ ? drawnPosition_ : object().transform().position();
    heldRotation_ = drawnOnce_ ? drawnRotation_ : object().transform().rotation();
  }
  holdFrames_ = std::max(holdFrames_, frames);
  KeepRestoring();
}

void CameraShake::KeepRestoring() {
  if (restoring_) return;
  restoring_ = true;
  AfterDraw::Until<CameraShake, &CameraShake::Restore>(*this);
}

bool CameraShake::Restore() {
  if (applied_) {
    engine::Transform& t = object().transform();
    t.setPosition(basePosition_);
    t.setRotation(baseRotation_);
    applied_ = false;
  }
  // The flag falls together with the false answer, so the next Kick() or Hold() can list the task
  // again.
  restoring_ = left_ > 0.f || holdFrames_ > 0;
  return restoring_;
}

void CameraShake::onLateUpdate() {
  engine::Transform& t = object().transform();
  basePosition_ = t.position();
  baseRotation_ = t.rotation();
  engine::Vec3 position = basePosition_;
  engine::Quat rotation = baseRotation_;
  if (holdFrames_ > 0) {
    --holdFrames_;
    position = heldPosition_;
    rotation = heldRotation_;
  }
  lastOffset_ = {};
  const float dt = engine().time().unscaledDeltaTime;
  if (left_ > 0.f) {
    phase_ += dt;
    const float fade = left_ / seconds_;
    // Squared, so with half the time left a quarter of the amplitude remains.
    const float a = amplitude_ * fade * fade;
    const engine::Vec3 right = rotation * engine::Vec3::right();
    const engine::Vec3 up = rotation * engine::Vec3::up();
    lastOffset_ = right * (a * std::sin(phase_ * 57.f)) + up * (a * 0.7f * std::sin(phase_ * 73.f + 1.3f));
    position += lastOffset_;
    left_ = std::max(0.f, left_ - dt);
    if (left_ == 0.f) phase_ = 0.f;
  }
  drawnPosition_ = position;
  drawnRotation_ = rotation;
  drawnOnce_ = true;
  applied_ = !(position == basePosition_) || !(rotation == baseRotation_);
  if (applied_) {
    t.setPosition(position);
    t.setRotation(rotation);
  }
}

}  // namespace Game::Scripts::Feel
