/*
 * Builds each primitive mesh on the CPU and checks its geometry against ideal figures, so no
 * renderer or GPU is involved. One table of expected bounds and areas feeds two parameterized
 * suites: one runs over every entry, the other over the leading closed solids only. The checks
 * lean on each other: winding is compared with the vertex normals, and the normals of the solids
 * are in turn compared with the direction away from the origin. Plain tests at the end pin exact
 * counts, the facing of the flat shapes and the effect of finer detail.
 */
#include "platform/render/meshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace engine::render {
namespace {

struct MeshCase {
  MeshKind kind;
  const char* name;
  Vec3 min, max;
  // For example, the capsule has radius 0.5 and a straight part 1 high, so its side gives pi and
  // its two half spheres another pi, 2 pi in all.
  float area;  // of the ideal surface
};

// GoogleTest finds this overload by argument type and prints the name in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }

// The solids come first (see SolidShapes).
const MeshCase kCases[] = {
    {MeshKind::Box, "box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 6.f},
    {MeshKind::Sphere, "sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, kPi},
    {MeshKind::Capsule, "capsule", {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}, 2.f * kPi},
    {MeshKind::Cylinder, "cylinder", {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}, 2.5f * kPi},
    {MeshKind::Plane, "plane", {-5.f, 0.f, -5.f}, {5.f, 0.f, 5.f}, 100.f},
    {MeshKind::Quad, "quad", {-0.5f, -0.5f, 0.f}, {0.5f, 0.5f, 0.f}, 1.f},
};

class MeshShapes : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshShapes, FillsItsUnitBoundsExactly) {
  const MeshCase& c = GetParam();
  MeshData mesh = buildMesh(c.kind);
  ASSERT_FALSE(mesh.vertices.empty());
  // Starting from a real vertex rather than from zero keeps the origin out of the bounds unless
  // the mesh reaches it.
  Vec3 lo = mesh.vertices[0].position, hi = lo;
  for (const MeshVertex& v : mesh.vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
  }
  EXPECT_TRUE(nearlyEqual(lo, c.min, 1e-5f)) << c.name << " min " << lo.x << " " << lo.y << " " << lo.z;
  EXPECT_TRUE(nearlyEqual(hi, c.max, 1e-5f)) << c.name << " max " << hi.x << " " << hi.y << " " << hi.z;
}

TEST_P(MeshShapes, NormalsAreUnitAndTrianglesFaceTheirWay) {
  const MeshCase& c = GetParam();
  MeshData mesh = buildMesh(c.kind);
  for (const MeshVertex& v : mesh.vertices) EXPECT_NEAR(v.normal.length(), 1.f, 1e-5f) << c.name;
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    // The assertion leaves the test before a bad index can be used to read a vertex below.
    for (int k = 0; k < 3; ++k) ASSERT_LT(mesh.indices[t + k], mesh.vertices.size()) << c.name;
    const MeshVertex &a = mesh.vertices[mesh.indices[t]], &b = mesh.vertices[mesh.indices[t + 1]],
                     &d = mesh.vertices[mesh.indices[t + 2]];
    Vec3 face = cross(b.position - a.position, d.position - a.position);
    // This must precede the normalizing below, since a triangle without area has no direction to
    // compare.
    ASSERT_GT(face.length(), 1e-7f) << c.name << ": degenerate triangle at " << t / 3;
    // The winding's normal agrees with the vertex normals: what the GPU culls as back faces
    // is then really the side facing away.
    Vec3 averaged = a.normal + b.normal + d.normal;
    // A dot product above 0.5 allows up to 60 degrees between the flat facet and the averaged
    // normals, which leaves room for curvature but not for a flipped triangle.
    EXPECT_GT(dot(face.normalized(), averaged.normalized()), 0.5f) << c.name << ": triangle " << t / 3 << " wound inwards";
  }
}

TEST_P(MeshShapes, SurfaceAreaMatchesTheIdealShape) {
  const MeshCase& c = GetParam();
  MeshData mesh = buildMesh(c.kind);
  float area = 0.f;
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    Vec3 a = mesh.vertices[mesh.indices[t]].position, b = mesh.vertices[mesh.indices[t + 1]].position,
         d = mesh.vertices[mesh.indices[t + 2]].position;
    area += 0.5f * cross(b - a, d - a).length();
  }
  // Facets cut corners, so a curved mesh is a little smaller than its ideal surface.
  EXPECT_NEAR(area, c.area, c.area * 0.02f) << c.name;
  // The upper bound is much tighter than the 2% above, leaving room for rounding only, so doubled
  // or overlapping faces show up here.
  EXPECT_LE(area, c.area * 1.0001f) << c.name;
}

// The four solids, for checks that only make sense on a closed surface.
class SolidShapes : public ::testing::TestWithParam<MeshCase> {};

TEST_P(SolidShapes, HaveNoHoles) {
  const MeshCase& c = GetParam();
  MeshData mesh = buildMesh(c.kind);
  // Edges are matched by position, since seams and hard edges repeat vertices.
  auto key = [](Vec3 p) {
    // Rounding to steps of 1e-4 gives seam vertices that differ by float noise the same key: 0.5
    // and 0.500001 both become 5000.
    return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
  };
  using Key = decltype(key(Vec3{}));
  std::map<std::pair<Key, Key>, int> edges;
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3)
    for (int k = 0; k < 3; ++k) {
      Key a = key(mesh.vertices[mesh.indices[t + k]].position);
      Key b = key(mesh.vertices[mesh.indices[t + (k + 1) % 3]].position);
      // Ordering the two ends makes an edge count as the same one whichever way a triangle walks
      // it. The box has 12 triangles with 36 sides, which fall on 18 edges used twice each.
      ++edges[std::minmax(a, b)];
    }
  // A count of 1 means an open border, and more than 2 means surfaces that overlap or branch.
  for (const auto& [edge, count] : edges) EXPECT_EQ(count, 2) << c.name << ": an edge is used " << count << " times";
}

TEST_P(SolidShapes, HaveOutwardNormals) {
  const MeshCase& c = GetParam();
  MeshData mesh = buildMesh(c.kind);
  // This works because the solids are convex and centred on the origin, so an outward normal has a
  // positive component along its own position.
  for (const MeshVertex& v : mesh.vertices) EXPECT_GT(dot(v.normal, v.position), 0.f) << c.name;
}

std::string caseName(const ::testing::TestParamInfo<MeshCase>& param) { return param.param.name; }
INSTANTIATE_TEST_SUITE_P(AllPrimitives, MeshShapes, ::testing::ValuesIn(kCases), caseName);
// The range takes the first four table entries, so a new solid must go before the plane and this
// count must grow with it.
INSTANTIATE_TEST_SUITE_P(Solids, SolidShapes, ::testing::ValuesIn(kCases, kCases + 4), caseName);

TEST(Meshes, FlatShapesHaveTheKnownVertexCounts) {
  // One vertex per corner per face for the box; an 11 x 11 grid of 10 x 10 cells for the plane.
  EXPECT_EQ(buildMesh(MeshKind::Box).vertices.size(), 24u);
  EXPECT_EQ(buildMesh(MeshKind::Box).indices.size(), 36u);
  EXPECT_EQ(buildMesh(MeshKind::Quad).vertices.size(), 4u);
  EXPECT_EQ(buildMesh(MeshKind::Quad).indices.size(), 6u);
  EXPECT_EQ(buildMesh(MeshKind::Plane).vertices.size(), 121u);
  // 100 cells of two triangles with three indices each give 600.
  EXPECT_EQ(buildMesh(MeshKind::Plane).indices.size(), 600u);
}

TEST(Meshes, PlaneAndQuadFaceTheirStatedSides) {
  for (const MeshVertex& v : buildMesh(MeshKind::Plane).vertices) EXPECT_EQ(v.normal, (Vec3{0.f, 1.f, 0.f}));
  for (const MeshVertex& v : buildMesh(MeshKind::Quad).vertices) EXPECT_EQ(v.normal, (Vec3{0.f, 0.f, -1.f}));
}

TEST(Meshes, FinerDetailGivesMoreTrianglesAndATrueSurface) {
  // 8 segments by 4 rings would give 64 triangles; dropping 16 at the poles leaves 48.
  MeshData coarse = buildMesh(MeshKind::Sphere, {.segments = 8, .rings = 4});
  MeshData fine = buildMesh(MeshKind::Sphere, {.segments = 64, .rings = 32});
  // The pole rows lose one triangle per segment each, as those would have no area.
  EXPECT_EQ(coarse.indices.size() / 3, static_cast<std::size_t>(2 * 8 * 4 - 2 * 8));
  EXPECT_GT(fine.indices.size(), coarse.indices.size());
  for (const MeshVertex& v : fine.vertices) EXPECT_NEAR(v.position.length(), 0.5f, 1e-5f);
}

}  // namespace
}  // namespace engine::render
