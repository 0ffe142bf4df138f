// CameraShake: a shake and a short freeze of the view, on the camera that draws the level.
//
// The camera brain puts the camera where the live rig says in every late step; this component
// sits on the camera's own object and is added there after the brain (RunFeel does it at its
// start), so its late step comes after the brain's in the same frame and only changes what is
// drawn. Right after the draw (after_draw.h) it puts back the pose the brain had chosen, so no
// offset ever reaches the brain, the rigs, or anything else that reads the camera (a coin's
// flight aims at the coin counter through it): the view is shaken, the game is not.
//
//   Kick(amplitude, seconds)  a shake of up to `amplitude` world units across the view, dying
//                             away over `seconds` of real time; a stronger kick replaces a
//                             weaker one in progress.
//   Hold(frames)              the view stays where it was drawn last for that many frames (the
//                             hit-stop's frozen picture).
// The shake's motion comes from fixed sine waves, so a run draws the same pictures each time.
// No allocation; main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace Game::Scripts::Feel {

class CameraShake : public engine::Component {
  ENGINE_COMPONENT(CameraShake)
 public:
  void onLateUpdate() override;

  void Kick(float amplitude, float seconds);
  void Hold(int frames);

  bool Shaking() const { return left_ > 0.f; }
  int HeldFrames() const { return holdFrames_; }
  // The offset drawn in the last late step (zero when none).
  engine::Vec3 LastOffset() const { return lastOffset_; }

 private:
  // Puts the brain's pose back after the draw; false once no effect is left to undo.
  bool Restore();
  void KeepRestoring();

  float amplitude_ = 0.f;
  float seconds_ = 0.f;
  float left_ = 0.f;
  float phase_ = 0.f;
  int holdFrames_ = 0;
  bool applied_ = false;   // the drawn pose differs from the brain's
  bool drawnOnce_ = false;
  bool restoring_ = false;  // the after-draw task runs
  engine::Vec3 basePosition_{};
  engine::Quat baseRotation_{};
  engine::Vec3 drawnPosition_{};
  engine::Quat drawnRotation_{};
  engine::Vec3 heldPosition_{};
  engine::Quat heldRotation_{};
  engine::Vec3 lastOffset_{};
};

}  // namespace Game::Scripts::Feel
