// 4x4 matrices, column-major (m[column][row]) as the GPU expects them.
//
// Points are columns: p' = M * p. Projection maps the left-handed view space (looking along
// +z) to clip space with depth in [-1, 1].
#pragma once

#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace engine {

struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Mat4 identity() { return {}; }
  static Mat4 translation(Vec3 t);
  static Mat4 scaling(Vec3 s);
  static Mat4 rotation(Quat q);
  // Translation * rotation * scale: the placement of an object.
  static Mat4 trs(Vec3 t, Quat r, Vec3 s);
  // Left-handed perspective; fovYDegrees is the vertical field of view.
  static Mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
  static Mat4 orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);

  Mat4 operator*(const Mat4& o) const;
  Vec4 operator*(Vec4 v) const;
  Vec3 transformPoint(Vec3 p) const;      // w = 1, divided by the result's w
  Vec3 transformDirection(Vec3 d) const;  // w = 0
  Mat4 inverse() const;                   // general inverse; identity for a singular matrix
  Mat4 transposed() const;
  const float* data() const { return &m[0][0]; }
};

}  // namespace engine
