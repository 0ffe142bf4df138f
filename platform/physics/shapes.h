// World-space collision shapes and the exact overlap tests between them.
//
// A collider turns its authored shape (centre and size in its object's space) into one of
// these at the transform of the moment; physics compares them pairwise. Boxes become oriented
// boxes (tested with separating axes), spheres stay spheres, capsules become a segment swept
// by a sphere. Touching counts as overlapping, so a resting contact does not flicker between
// frames. All plain values: no allocation, safe to copy.
#pragma once

#include <variant>

#include "platform/math/vec.h"

namespace engine::physics {

// Axis-aligned bounds, the broadphase's currency.
struct Aabb {
  Vec3 min;
  Vec3 max;

  bool overlaps(const Aabb& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
           o.min.z <= max.z;
  }
};

// An oriented box: centre, three unit axes and the half extent along each.
struct Obb {
  Vec3 center;
  Vec3 axis[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
  Vec3 half;
};

struct Sphere {
  Vec3 center;
  float radius = 0.f;
};

// Every point within `radius` of the segment a-b (a == b makes it a sphere).
struct Capsule {
  Vec3 a;
  Vec3 b;
  float radius = 0.f;
};

using WorldShape = std::variant<Obb, Sphere, Capsule>;

Aabb boundsOf(const WorldShape& shape);
bool overlaps(const WorldShape& a, const WorldShape& b);

}  // namespace engine::physics
