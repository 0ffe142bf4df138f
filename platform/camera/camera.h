// A perspective camera, and the main camera through which the game sees and aims.
//
// The camera looks along its object's forward axis (+z) with the object's up; the object's
// scale plays no part. The main camera is the first enabled Camera on an active object tagged
// "MainCamera" (scene order, depth first). It is looked up again after every structural change
// (engine.h) and otherwise remembered, so switching cameras by activating objects takes effect
// at once and a call costs a version compare.
//
// Screen points are pixels from the bottom-left corner of the screen (screen.h); their z is the
// distance in front of the camera along its view direction, negative behind it.
// worldToScreenPoint and screenToWorldPoint are inverses of each other for every z other than 0,
// in front of the camera and behind it (a point behind is mirrored, as the maths gives it).
// Points in the camera's own plane (z = 0) have no screen position: they are projected as if
// they lay a hair in front of it, so the result stays finite.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/math/color.h"
#include "platform/math/mat4.h"
#include "platform/math/vec.h"

namespace engine {

class Camera : public Component {
  ENGINE_COMPONENT(Camera)
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};

  static void declareFields(FieldList<Camera>& f);

  // The main camera of the running engine, or none.
  static Camera* main();

  // Width over height of the screen.
  float aspect() const;
  // World to view space (left-handed, looking along +z), without the object's scale.
  Mat4 viewMatrix() const;
  // View to clip space, depth in -1..1.
  Mat4 projectionMatrix() const;

  Vec3 worldToScreenPoint(Vec3 world) const;
  Vec3 screenToWorldPoint(Vec3 screen) const;
};

}  // namespace engine
