// Overlap tests between world shapes.
//
// Boxes against boxes use the separating-axis test over the 15 candidate axes (three face
// normals of each box and the nine edge cross products), with a small epsilon on the rotation
// terms so that parallel edges give no false separating axis. Everything round (spheres,
// capsules) reduces to the distance between a point or a segment and the other shape:
// segment-to-box distance is convex along the segment, so a golden-section search over the
// segment finds its minimum.
#include "platform/physics/shapes.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

namespace {

float component(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// Projects p onto the line through a and b, then clamps to the ends. With a = (0, 0, 0), b = (4,
// 0, 0) and p = (6, 3, 0), t is 24 / 16 = 1.5, clamped to 1, which gives b.
Vec3 closestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
  Vec3 ab = b - a;
  float len2 = ab.lengthSquared();
  // A segment this short would divide by almost nothing; either end serves as the answer.
  if (len2 <= 1e-12f) return a;
  float t = std::clamp(dot(p - a, ab) / len2, 0.f, 1.f);
  return a + ab * t;
}

// Measures in the box's own axes, which must be unit length and at right angles for the squares to
// add up. An axis on which p lies within the half extent adds nothing, so a point inside gives 0.
// With half extents of 1, an offset of (3, 2, 0) gives 4 + 1 = 5.
float squaredDistanceToBox(const Obb& box, Vec3 p) {
  Vec3 d = p - box.center;
  float sq = 0.f;
  for (int i = 0; i < 3; ++i) {
    float along = dot(d, box.axis[i]);
    float h = component(box.half, i);
    float excess = std::fabs(along) - h;
    if (excess > 0.f) sq += excess * excess;
  }
  return sq;
}

// Squared distance between segments p1-q1 and p2-q2 (closest points of two segments).
float squaredSegmentDistance(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
  const float eps = 1e-12f;
  // s runs along the first segment and t along the second, both from 0 to 1.
  Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = d1.lengthSquared(), e = d2.lengthSquared(), f = dot(d2, r);
  float s = 0.f, t = 0.f;
  // Segments of no length are treated as points first, as the divisions by a and e below need them
  // above zero.
  if (a <= eps && e <= eps) return r.lengthSquared();
  if (a <= eps) {
    t = std::clamp(f / e, 0.f, 1.f);
  } else {
    float c = dot(d1, r);
    if (e <= eps) {
      s = std::clamp(-c / a, 0.f, 1.f);
    } else {
      float b = dot(d1, d2);
      float denom = a * e - b * b;
      // The denominator nears 0 for parallel segments, where many points are equally close; s = 0
      // is then a valid start and t is fitted to it.
      s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
      t = (b * s + f) / e;
      // When the best t falls off the second segment, it is pinned to that end and s is solved
      // again for the end point. Keeping the old s could overstate the distance and miss a
      // contact.
      if (t < 0.f) {
        t = 0.f;
        s = std::clamp(-c / a, 0.f, 1.f);
      } else if (t > 1.f) {
        t = 1.f;
        s = std::clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  Vec3 c1 = p1 + d1 * s, c2 = p2 + d2 * t;
  return (c1 - c2).lengthSquared();
}

float squaredSegmentBoxDistance(Vec3 a, Vec3 b, const Obb& box) {
  if ((b - a).lengthSquared() <= 1e-12f) return squaredDistanceToBox(box, a);
  // Golden-section search on a convex function of t in [0, 1].
  const float invPhi = 0.6180339887f;
  float lo = 0.f, hi = 1.f;
  float x1 = hi - (hi - lo) * invPhi, x2 = lo + (hi - lo) * invPhi;
  float f1 = squaredDistanceToBox(box, lerp(a, b, x1)), f2 = squaredDistanceToBox(box, lerp(a, b, x2));
  for (int i = 0; i < 40 && hi - lo > 1e-6f; ++i) {
    // As the function is convex, the lower probe shows which outer part cannot hold the minimum.
    // The golden ratio lets the surviving probe serve in the smaller interval, so each pass costs
    // one new distance. The interval falls below 1e-6 after about 29 passes.
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - (hi - lo) * invPhi;
      f1 = squaredDistanceToBox(box, lerp(a, b, x1));
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + (hi - lo) * invPhi;
      f2 = squaredDistanceToBox(box, lerp(a, b, x2));
    }
  }
  float best = std::min(f1, f2);
  // The probes lie strictly between the ends, so a minimum at an end would come out slightly too
  // large and a touching capsule could be missed.
  best = std::min(best, squaredDistanceToBox(box, a));
  return std::min(best, squaredDistanceToBox(box, b));
}

// Works in a's frame: r holds b's axes as seen from a, and t the offset between the centres. One
// axis with a gap proves the boxes apart, so true needs all the tests to fail to find one.
bool boxBox(const Obb& a, const Obb& b) {
  const float eps = 1e-6f;
  float r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = dot(a.axis[i], b.axis[j]);
      absR[i][j] = std::fabs(r[i][j]) + eps;
    }
  Vec3 d = b.center - a.center;
  float t[3] = {dot(d, a.axis[0]), dot(d, a.axis[1]), dot(d, a.axis[2])};
  float ah[3] = {a.half.x, a.half.y, a.half.z}, bh[3] = {b.half.x, b.half.y, b.half.z};

  // Face normals of a: its own reach is one half extent, while b's is the sum of its half extents
  // projected on that normal. For aligned boxes with half extents of 1 and centres 2 apart, 2 is
  // not above about 2.000003, so they touch.
  for (int i = 0; i < 3; ++i) {
    float ra = ah[i], rb = bh[0] * absR[i][0] + bh[1] * absR[i][1] + bh[2] * absR[i][2];
    if (std::fabs(t[i]) > ra + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ah[0] * absR[0][j] + ah[1] * absR[1][j] + ah[2] * absR[2][j], rb = bh[j];
    if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + rb) return false;
  }
  // Axes a_i x b_j.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // Each box's edge that forms the cross product is perpendicular to it, so just the other two
      // extents count. The product is not normalised, which is harmless as both sides of the
      // comparison scale alike.
      float ra = ah[i1] * absR[i2][j] + ah[i2] * absR[i1][j];
      float rb = bh[j1] * absR[i][j2] + bh[j2] * absR[i][j1];
      float dist = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
      if (dist > ra + rb) return false;
    }
  }
  return true;
}

// Visitor with an overload for every ordered pair of shape types; a type added to WorldShape needs
// its pairs here and a case in Bounds, or std::visit will not compile. Distances stay squared to
// spare the root, and <= makes touching count.
struct Overlap {
  bool operator()(const Obb& a, const Obb& b) const { return boxBox(a, b); }
  bool operator()(const Obb& a, const Sphere& b) const {
    return squaredDistanceToBox(a, b.center) <= b.radius * b.radius;
  }
  bool operator()(const Obb& a, const Capsule& b) const {
    return squaredSegmentBoxDistance(b.a, b.b, a) <= b.radius * b.radius;
  }
  bool operator()(const Sphere& a, const Sphere& b) const {
    float r = a.radius + b.radius;
    return (a.center - b.center).lengthSquared() <= r * r;
  }
  bool operator()(const Sphere& a, const Capsule& b) const {
    float r = a.radius + b.radius;
    return (closestOnSegment(b.a, b.b, a.center) - a.center).lengthSquared() <= r * r;
  }
  bool operator()(const Capsule& a, const Capsule& b) const {
    float r = a.radius + b.radius;
    return squaredSegmentDistance(a.a, a.b, b.a, b.b) <= r * r;
  }
  // The mirrored pairs.
  bool operator()(const Sphere& a, const Obb& b) const { return (*this)(b, a); }
  bool operator()(const Capsule& a, const Obb& b) const { return (*this)(b, a); }
  bool operator()(const Capsule& a, const Sphere& b) const { return (*this)(b, a); }
};

// These boxes must enclose the whole shape, since a pair whose bounds do not overlap never reaches
// the exact test.
struct Bounds {
  Aabb operator()(const Obb& b) const {
    Vec3 e;
    float h[3] = {b.half.x, b.half.y, b.half.z};
    for (int i = 0; i < 3; ++i) {
      // Absolute values add up the reach of the farthest corner. A box with half extents of 1
      // turned 45 degrees about z reaches about 0.707 + 0.707 = 1.414 along x.
      e.x += std::fabs(b.axis[i].x) * h[i];
      e.y += std::fabs(b.axis[i].y) * h[i];
      e.z += std::fabs(b.axis[i].z) * h[i];
    }
    return {b.center - e, b.center + e};
  }
  Aabb operator()(const Sphere& s) const {
    Vec3 r{s.radius, s.radius, s.radius};
    return {s.center - r, s.center + r};
  }
  Aabb operator()(const Capsule& c) const {
    Vec3 r{c.radius, c.radius, c.radius};
    Vec3 lo{std::min(c.a.x, c.b.x), std::min(c.a.y, c.b.y), std::min(c.a.z, c.b.z)};
    Vec3 hi{std::max(c.a.x, c.b.x), std::max(c.a.y, c.b.y), std::max(c.a.z, c.b.z)};
    return {lo - r, hi + r};
  }
};

}  // namespace

Aabb boundsOf(const WorldShape& shape) { return std::visit(Bounds{}, shape); }

bool overlaps(const WorldShape& a, const WorldShape& b) { return std::visit(Overlap{}, a, b); }

}  // namespace engine::physics
