/*
 * Creates rotations from an axis, Euler angles or a view direction, and combines, applies, blends
 * and measures them. The product puts the rotation applied first on the right, and eulerAngles
 * relies on the same order as euler to undo it. Rotating a vector assumes a unit quaternion;
 * eulerAngles and angleBetween normalise their input themselves.
 */
#include "platform/math/quat.h"

#include <algorithm>

namespace engine {

Quat Quat::angleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.normalized();
  // A quaternion stores half the angle: 90 degrees about y gives y = w = 0.7071.
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 d) {
  // z first, then x, then y: q = qy * qx * qz (the rightmost factor applies first).
  return angleAxis(d.y, Vec3::up()) * angleAxis(d.x, Vec3::right()) * angleAxis(d.z, Vec3::forward());
}

Quat Quat::operator*(Quat o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
  Vec3 u{x, y, z};
  // Equals q * v * inverse(q) for a unit q, using two cross products instead of two quaternion
  // products.
  Vec3 t = cross(u, v) * 2.f;
  return v + t * w + cross(u, t);
}

Quat Quat::normalized() const {
  float len = std::sqrt(x * x + y * y + z * z + w * w);
  if (len < 1e-12f) return identity();
  return {x / len, y / len, z / len, w / len};
}

static float fold360(float deg) {
  // fmod keeps the sign, so -90 becomes 270. Values within 1e-4 of a full turn become 0, so
  // rounding noise just below zero doesn't read as almost 360.
  float r = std::fmod(deg, 360.f);
  if (r < 0.f) r += 360.f;
  if (r >= 360.f - 1e-4f) r = 0.f;
  return r;
}

Vec3 Quat::eulerAngles() const {
  // Inverse of q = qy * qx * qz. The rotation matrix's third row gives pitch directly.
  Quat q = normalized();
  float sinX = 2.f * (q.w * q.x - q.y * q.z);
  // Rounding can push the sine just past 1, where asin would return NaN.
  sinX = std::clamp(sinX, -1.f, 1.f);
  float ex, ey, ez;
  // Starts at about 89.2 degrees of pitch, where yaw and roll turn about nearly the same axis and
  // can't be told apart.
  if (std::fabs(sinX) > 0.9999f) {
    // Gimbal lock: pitch is +-90, fold the roll into yaw.
    ex = std::asin(sinX);
    ey = std::atan2(-2.f * (q.x * q.z - q.w * q.y), 1.f - 2.f * (q.y * q.y + q.z * q.z));
    ez = 0.f;
  } else {
    ex = std::asin(sinX);
    ey = std::atan2(2.f * (q.x * q.z + q.w * q.y), 1.f - 2.f * (q.x * q.x + q.y * q.y));
    ez = std::atan2(2.f * (q.x * q.y + q.w * q.z), 1.f - 2.f * (q.x * q.x + q.z * q.z));
  }
  return {fold360(ex * kRadToDeg), fold360(ey * kRadToDeg), fold360(ez * kRadToDeg)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.lengthSquared() < 1e-12f) return identity();
  Vec3 r = cross(up, f).normalized();
  // With up parallel to f the cross product vanishes, so world forward stands in: looking straight
  // up gives r = (-1, 0, 0).
  if (r.lengthSquared() < 1e-12f) r = cross(Vec3::forward(), f).normalized();
  Vec3 u = cross(f, r);
  // Columns of the rotation matrix are r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // The trace is 4w² - 1, so a positive one means |w| > 0.5 and s = 4w is a sound divisor. For a
  // half turn w is 0, so the other branches divide by the largest of x, y and z instead.
  if (trace > 0.f) {
    float s = std::sqrt(trace + 1.f) * 2.f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quat slerp(Quat a, Quat b, float t) {
  float d = dot(a, b);
  // q and -q are the same rotation; flipping one sign picks the shorter arc.
  if (d < 0.f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal inputs sin(theta) approaches 0, so a straight blend, renormalised, replaces
  // the division by it.
  if (d > 0.9995f) {
    Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1.f - t) * theta) / s, wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float angleBetween(Quat a, Quat b) {
  // The absolute value treats q and -q as equal, so the result stays within 0 to 180 degrees; the
  // cap keeps acos in its domain.
  float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.f);
  return 2.f * std::acos(d) * kRadToDeg;
}

}  // namespace engine
