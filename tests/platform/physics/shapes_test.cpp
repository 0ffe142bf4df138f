#include "platform/physics/shapes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/math/quat.h"

using namespace engine;
using namespace engine::physics;

namespace {

Obb box(Vec3 center, Vec3 half, Quat rotation = Quat::identity()) {
  Obb b;
  b.center = center;
  b.half = half;
  b.axis[0] = rotation * Vec3::right();
  b.axis[1] = rotation * Vec3::up();
  b.axis[2] = rotation * Vec3::forward();
  return b;
}

struct OverlapCase {
  const char* name;
  WorldShape a;
  WorldShape b;
  bool overlap;
};

// Each case sits just inside or just outside the boundary, so a test with a sign, an axis or a
// radius wrong fails it.
const OverlapCase kCases[] = {
    {"spheres apart", Sphere{{0, 0, 0}, 1}, Sphere{{2.01f, 0, 0}, 1}, false},
    {"spheres touching", Sphere{{0, 0, 0}, 1}, Sphere{{0, 2.f, 0}, 1}, true},
    {"sphere near box face", box({0, 0, 0}, {1, 1, 1}), Sphere{{1.49f, 0, 0}, 0.5f}, true},
    {"sphere past box face", box({0, 0, 0}, {1, 1, 1}), Sphere{{1.51f, 0, 0}, 0.5f}, false},
    // The corner region: inside the box's bounds grown by the radius, but beyond the rounded corner.
    {"sphere off box corner", box({0, 0, 0}, {1, 1, 1}), Sphere{{1.4f, 1.4f, 1.4f}, 0.6f}, false},
    {"sphere at box corner", box({0, 0, 0}, {1, 1, 1}), Sphere{{1.3f, 1.3f, 0}, 0.45f}, true},
    {"sphere near turned box", box({0, 0, 0}, {1, 1, 1}, Quat::euler(0, 45, 0)), Sphere{{1.5f, 0, 0}, 0.1f}, true},
    {"sphere clear of turned box", box({0, 0, 0}, {1, 1, 1}, Quat::euler(0, 45, 0)), Sphere{{1.55f, 0, 0}, 0.1f}, false},
    {"boxes apart on x", box({0, 0, 0}, {1, 1, 1}), box({2.01f, 0, 0}, {1, 1, 1}), false},
    {"boxes sharing a face", box({0, 0, 0}, {1, 1, 1}), box({2.f, 0, 0}, {1, 1, 1}), true},
    {"box inside box", box({0, 0, 0}, {3, 3, 3}), box({0.5f, 0, 0}, {0.2f, 0.2f, 0.2f}), true},
    // A diamond off a square's corner: their bounds overlap but a face normal of the diamond
    // separates them.
    {"diamond off square corner", box({0, 0, 0}, {1, 1, 1}), box({2.f, 0, 2.f}, {1, 1, 1}, Quat::euler(0, 45, 0)), false},
    {"diamond on square corner", box({0, 0, 0}, {1, 1, 1}), box({1.6f, 0, 1.6f}, {1, 1, 1}, Quat::euler(0, 45, 0)), true},
    {"diamond tip in square", box({0, 0, 0}, {1, 1, 1}), box({2.3f, 0, 0}, {1, 1, 1}, Quat::euler(0, 45, 0)), true},
    // Two bars crossed at right angles, one turned about x and z: only an edge-edge axis separates them.
    {"crossed bars edge apart", box({0, 0, 0}, {2, 0.1f, 0.1f}, Quat::euler(45, 0, 0)),
     box({0, 0.3f, 0}, {0.1f, 0.1f, 2}, Quat::euler(0, 0, 45)), false},
    {"crossed bars edge touching", box({0, 0, 0}, {2, 0.1f, 0.1f}, Quat::euler(45, 0, 0)),
     box({0, 0.25f, 0}, {0.1f, 0.1f, 2}, Quat::euler(0, 0, 45)), true},
    {"capsule side on sphere", Capsule{{0, -1, 0}, {0, 1, 0}, 0.5f}, Sphere{{0.99f, 0.5f, 0}, 0.5f}, true},
    {"capsule beyond its cap", Capsule{{0, -1, 0}, {0, 1, 0}, 0.5f}, Sphere{{0, 2.01f, 0}, 0.5f}, false},
    {"capsules parallel touching", Capsule{{0, -1, 0}, {0, 1, 0}, 0.5f}, Capsule{{1.f, -3, 0}, {1.f, 3, 0}, 0.5f}, true},
    {"capsules parallel apart", Capsule{{0, -1, 0}, {0, 1, 0}, 0.5f}, Capsule{{1.02f, -3, 0}, {1.02f, 3, 0}, 0.5f}, false},
    {"capsules crossed", Capsule{{-5, 0, 0}, {5, 0, 0}, 0.1f}, Capsule{{0, 0.19f, -5}, {0, 0.19f, 5}, 0.1f}, true},
    {"capsules crossed apart", Capsule{{-5, 0, 0}, {5, 0, 0}, 0.1f}, Capsule{{0, 0.21f, -5}, {0, 0.21f, 5}, 0.1f}, false},
    // A long capsule that passes over a box: both ends are far from it, the middle grazes it.
    {"capsule grazing box mid-way", box({0, 0, 0}, {1, 1, 1}), Capsule{{-10, 1.4f, 0}, {10, 1.4f, 0}, 0.45f}, true},
    {"capsule above box mid-way", box({0, 0, 0}, {1, 1, 1}), Capsule{{-10, 1.5f, 0}, {10, 1.5f, 0}, 0.45f}, false},
    {"capsule across box edge", box({0, 0, 0}, {1, 1, 1}), Capsule{{0, 2.1f, 0}, {2.1f, 0, 0}, 0.1f}, true},
    {"capsule clear of box edge", box({0, 0, 0}, {1, 1, 1}), Capsule{{0, 2.2f, 0}, {2.2f, 0, 0}, 0.1f}, false},
};

TEST(ShapeOverlap, MatchesTheGeometryInBothOrders) {
  for (const OverlapCase& c : kCases) {
    EXPECT_EQ(overlaps(c.a, c.b), c.overlap) << c.name;
    EXPECT_EQ(overlaps(c.b, c.a), c.overlap) << c.name << " (swapped)";
  }
}

TEST(ShapeBounds, EncloseTheShapeTightly) {
  Aabb turned = boundsOf(box({1, 2, 3}, {1, 1, 1}, Quat::euler(0, 45, 0)));
  const float r2 = std::sqrt(2.f);
  EXPECT_TRUE(nearlyEqual(turned.min, {1 - r2, 1, 3 - r2}));
  EXPECT_TRUE(nearlyEqual(turned.max, {1 + r2, 3, 3 + r2}));

  Aabb capsule = boundsOf(Capsule{{0, -1, 0}, {2, 1, 0}, 0.5f});
  EXPECT_TRUE(nearlyEqual(capsule.min, {-0.5f, -1.5f, -0.5f}));
  EXPECT_TRUE(nearlyEqual(capsule.max, {2.5f, 1.5f, 0.5f}));

  Aabb sphere = boundsOf(Sphere{{0, 0, 5}, 2});
  EXPECT_TRUE(nearlyEqual(sphere.min, {-2, -2, 3}));
  EXPECT_TRUE(nearlyEqual(sphere.max, {2, 2, 7}));
}

}  // namespace
