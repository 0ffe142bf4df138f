// Rotations as unit quaternions, and Euler angles in degrees.
//
// Euler angles are applied z first, then x, then y (roll, pitch, yaw), in the left-handed,
// y-up frame: a positive angle about an axis turns clockwise when looking along that axis.
// eulerAngles() returns each angle folded into [0, 360).
#pragma once

#include "platform/math/vec.h"

namespace engine {

struct Quat {
  float x = 0.f, y = 0.f, z = 0.f, w = 1.f;

  static constexpr Quat identity() { return {0.f, 0.f, 0.f, 1.f}; }
  static Quat angleAxis(float degrees, Vec3 axis);
  static Quat euler(Vec3 degrees);
  static Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
  // Rotation that turns +z towards forward with +y as near to up as possible.
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());

  Vec3 eulerAngles() const;
  Quat normalized() const;
  Quat inverse() const { return {-x, -y, -z, w}; }  // for unit quaternions

  Quat operator*(Quat o) const;
  Vec3 operator*(Vec3 v) const;  // rotates v
  constexpr bool operator==(const Quat&) const = default;
};

float dot(Quat a, Quat b);
// Spherical interpolation along the shorter arc.
Quat slerp(Quat a, Quat b, float t);
// Angle in degrees between two rotations.
float angleBetween(Quat a, Quat b);

}  // namespace engine
