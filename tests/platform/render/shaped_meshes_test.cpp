// The shaped meshes: coarse variants that keep their primitives' bounds, and the cone.
#include "platform/render/shaped_meshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/render_components.h"

namespace engine::render {
namespace {

// Builds meshes by kind and checks them from their vertex and index lists alone, without drawing
// anything. boundsOf reduces a mesh to its axis-aligned box, which the coarse variants must share
// with their primitives and which pins the cone's size. The cone is then walked triangle by
// triangle for winding and surface area. The last test covers only the lookup from name to kind.
struct Bounds {
  Vec3 lo, hi;
};

// Starts from the first vertex, so no made-up extreme can leak into the box; at() throws on an
// empty mesh instead of reading past its end.
Bounds boundsOf(const MeshData& mesh) {
  Bounds b{mesh.vertices.at(0).position, mesh.vertices.at(0).position};
  for (const MeshVertex& v : mesh.vertices) {
    b.lo = {std::min(b.lo.x, v.position.x), std::min(b.lo.y, v.position.y), std::min(b.lo.z, v.position.z)};
    b.hi = {std::max(b.hi.x, v.position.x), std::max(b.hi.y, v.position.y), std::max(b.hi.z, v.position.z)};
  }
  return b;
}

TEST(ShapedMeshes, CoarseVariantsKeepTheirPrimitivesBoundsWithAtMostHalfTheTriangles) {
  const std::pair<MeshKind, MeshKind> pairs[] = {
      {MeshKind::LowSphere, MeshKind::Sphere}, {MeshKind::LowCapsule, MeshKind::Capsule}, {MeshKind::LowCylinder, MeshKind::Cylinder}};
  for (const auto& [low, full] : pairs) {
    const MeshData coarse = buildMesh(low), fine = buildMesh(full);
    const Bounds a = boundsOf(coarse), b = boundsOf(fine);
    EXPECT_TRUE(nearlyEqual(a.lo, b.lo, 1e-5f) && nearlyEqual(a.hi, b.hi, 1e-5f)) << static_cast<int>(low);
    // Three indices make a triangle, so doubling the coarse index count compares triangle counts.
    EXPECT_LE(coarse.indices.size() * 2, fine.indices.size()) << static_cast<int>(low);
  }
}

TEST(ShapedMeshes, TheConeStandsTwoHighOnABaseOneAcrossAndIsClosedAndWoundOutwards) {
  const MeshData cone = buildMesh(MeshKind::Cone);
  const Bounds b = boundsOf(cone);
  EXPECT_TRUE(nearlyEqual(b.lo, {-0.5f, -1.f, -0.5f}, 1e-5f));
  EXPECT_TRUE(nearlyEqual(b.hi, {0.5f, 1.f, 0.5f}, 1e-5f));
  float area = 0.f;
  for (std::size_t t = 0; t < cone.indices.size(); t += 3) {
    const MeshVertex &a = cone.vertices[cone.indices[t]], &c = cone.vertices[cone.indices[t + 1]],
                     &d = cone.vertices[cone.indices[t + 2]];
    // The length is twice the triangle's area and the corner order sets the direction. A zero
    // length must stop the test before the vector is normalized.
    const Vec3 face = cross(c.position - a.position, d.position - a.position);
    ASSERT_GT(face.length(), 1e-7f) << "degenerate triangle " << t / 3;
    EXPECT_GT(dot(face.normalized(), (a.normal + c.normal + d.normal).normalized()), 0.5f) << "triangle " << t / 3 << " wound inwards";
    // Outwards: away from the cone's axis on the side, down on the base.
    const Vec3 centre = (a.position + c.position + d.position) * (1.f / 3.f);
    // The base lies at y = -1. A side triangle from two base corners to the tip averages (-1 - 1 +
    // 1) / 3, about -0.33, so it is not taken for base.
    const bool onBase = centre.y < -0.999f;
    const Vec3 away = onBase ? Vec3{0.f, -1.f, 0.f} : Vec3{centre.x, 0.f, centre.z};
    // Catches normals and winding flipped together, which agree with each other and pass the check
    // above.
    EXPECT_GT(dot(face, away), 0.f) << "triangle " << t / 3 << " faces into the cone";
    area += 0.5f * face.length();
  }
  for (const MeshVertex& v : cone.vertices) EXPECT_NEAR(v.normal.length(), 1.f, 1e-5f);
  // Base pi r^2 plus side pi r s, with r = 0.5 and slant s = sqrt(2^2 + 0.5^2); facets cut a little.
  const float ideal = kPi * 0.25f + kPi * 0.5f * std::sqrt(4.25f);
  // The ideal is about 0.785 + 3.238 = 4.024, so the area must reach about 3.903; a missing base
  // would fall well short.
  EXPECT_NEAR(area, ideal, ideal * 0.03f);
  EXPECT_LE(area, ideal);
}

TEST(ShapedMeshes, AreChosenByName) {
  EXPECT_EQ(meshKindFromName("cone"), MeshKind::Cone);
  EXPECT_EQ(meshKindFromName("LowSphere"), MeshKind::LowSphere);
  EXPECT_EQ(meshKindFromName("lowcapsule"), MeshKind::LowCapsule);
  EXPECT_EQ(meshKindFromName("lowcylinder"), MeshKind::LowCylinder);
  // An unknown name gives an empty result, not the plain box.
  EXPECT_FALSE(meshKindFromName("lowbox"));
}

}  // namespace
}  // namespace engine::render
