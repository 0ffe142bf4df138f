#include "platform/render/frame_batches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "platform/math/quat.h"
#include "platform/render/canvas_scaling.h"
#include "platform/render/projection.h"
#include "platform/render/shaped_meshes.h"
#include "test_font.h"

namespace engine::render {
namespace {

// A camera at the origin looking along +z on the reference screen.
RenderFrame frameLookingForward(int width = 1080, int height = 1920) {
  RenderFrame f;
  f.screenWidth = width;
  f.screenHeight = height;
  f.camera.position = {0.f, 0.f, 0.f};
  f.camera.view = Mat4::identity();
  f.camera.projection = Mat4::perspective(60.f, static_cast<float>(width) / static_cast<float>(height), 0.3f, 100.f);
  return f;
}

MeshDraw boxAt(Vec3 p, float alpha) {
  MeshDraw m;
  m.model = Mat4::translation(p);
  m.color = Color::white().withAlpha(alpha);
  return m;
}

TEST(FrameBatches, SortsTransparentMeshesBackToFrontAndKeepsOpaqueOrder) {
  RenderFrame f = frameLookingForward();
  f.meshes = {boxAt({0, 0, 5}, 0.5f), boxAt({0, 0, 3}, 1.f), boxAt({0, 0, 20}, 0.5f), boxAt({0, 0, 9}, 0.5f),
              boxAt({0, 0, 1}, 1.f),   boxAt({0, 0, 7}, 0.f)};
  FrameBatches b;
  b.build(f, nullptr);
  EXPECT_EQ(b.opaqueMeshes, (std::vector<std::uint32_t>{1, 4}));
  EXPECT_EQ(b.transparentMeshes, (std::vector<std::uint32_t>{2, 3, 0}));  // the invisible one is left out
}

TEST(FrameBatches, TransparentOrderFollowsTheCameraNotTheWorldAxis) {
  RenderFrame f = frameLookingForward();
  // Looking back along -z, the mesh at z = -10 is the far one.
  f.camera.view = Mat4::rotation(Quat::euler(0.f, 180.f, 0.f)).inverse();
  f.meshes = {boxAt({0, 0, -2}, 0.5f), boxAt({0, 0, -10}, 0.5f)};
  FrameBatches b;
  b.build(f, nullptr);
  EXPECT_EQ(b.transparentMeshes, (std::vector<std::uint32_t>{1, 0}));
}

// The instanced draws carry every mesh once, in runs that share mesh, culling and winding;
// opaque runs group alike meshes from anywhere in the frame, transparent ones keep the
// back-to-front order and merge only neighbours.
TEST(FrameBatches, InstancedRunsCoverEveryMeshOnceWithTheirDrawState) {
  RenderFrame f = frameLookingForward();
  auto mesh = [](MeshKind kind, Vec3 p, float alpha, bool doubleSided = false, Vec3 scale = Vec3::one()) {
    MeshDraw m;
    m.mesh = kind;
    m.model = Mat4::trs(p, Quat::identity(), scale);
    m.color = Color::white().withAlpha(alpha);
    m.doubleSided = doubleSided;
    return m;
  };
  f.meshes = {
      mesh(MeshKind::Box, {0, 0, 5}, 1.f),       mesh(MeshKind::Sphere, {0, 0, 6}, 1.f),
      mesh(MeshKind::Box, {1, 0, 5}, 1.f),       mesh(MeshKind::Box, {2, 0, 5}, 1.f, true),
      mesh(MeshKind::Box, {3, 0, 5}, 1.f, false, {-1.f, 1.f, 1.f}),  // mirrored: the other winding
      mesh(MeshKind::Quad, {0, 0, 30}, 0.5f),    mesh(MeshKind::Quad, {0, 0, 20}, 0.5f),
      mesh(MeshKind::Box, {0, 0, 10}, 0.5f),     mesh(MeshKind::Quad, {0, 0, 8}, 0.5f),
  };
  f.meshes[2].unlit = true;
  f.meshes[2].color = {0.2f, 0.4f, 0.6f, 1.f};
  FrameBatches b;
  b.build(f, nullptr);

  ASSERT_EQ(b.instances.size(), f.meshes.size());
  // Opaque: the two plain boxes share one run; the double-sided and the mirrored box each
  // need their own; the sphere its own.
  ASSERT_EQ(b.opaqueRuns.size(), 4u);
  int plainBoxes = 0;
  for (const MeshRun& r : b.opaqueRuns)
    if (r.mesh == MeshKind::Box && !r.doubleSided && !r.mirrored) plainBoxes = static_cast<int>(r.count);
  EXPECT_EQ(plainBoxes, 2);
  EXPECT_EQ(std::count_if(b.opaqueRuns.begin(), b.opaqueRuns.end(), [](const MeshRun& r) { return r.mirrored; }), 1);
  EXPECT_EQ(std::count_if(b.opaqueRuns.begin(), b.opaqueRuns.end(), [](const MeshRun& r) { return r.doubleSided; }), 1);
  // Transparent, far to near: quad 30, quad 20 (one run), box 10, quad 8.
  ASSERT_EQ(b.transparentRuns.size(), 3u);
  EXPECT_EQ(b.transparentRuns[0].mesh, MeshKind::Quad);
  EXPECT_EQ(b.transparentRuns[0].count, 2u);
  EXPECT_EQ(b.transparentRuns[1].mesh, MeshKind::Box);
  EXPECT_EQ(b.transparentRuns[2].mesh, MeshKind::Quad);
  EXPECT_FLOAT_EQ(b.instances[b.transparentRuns[0].first].model[14], 30.f);
  EXPECT_FLOAT_EQ(b.instances[b.transparentRuns[0].first + 1].model[14], 20.f);
  // Runs tile the instances without gaps or overlaps, and each instance keeps its own state.
  std::uint32_t next = 0;
  for (const auto* runs : {&b.opaqueRuns, &b.transparentRuns})
    for (const MeshRun& r : *runs) {
      EXPECT_EQ(r.first, next);
      next += r.count;
    }
  EXPECT_EQ(next, b.instances.size());
  bool foundUnlit = false;
  for (const MeshInstance& i : b.instances)
    if (i.unlit > 0.5f) {
      foundUnlit = true;
      EXPECT_EQ(i.color, (Color{0.2f, 0.4f, 0.6f, 1.f}));
      EXPECT_FLOAT_EQ(i.model[12], 1.f);
    }
  EXPECT_TRUE(foundUnlit);
}

TEST(FrameBatches, ParticlesFaceTheCameraFarOnesFirst) {
  RenderFrame f = frameLookingForward();
  Vec3 eye{0.f, 6.f, -6.f};
  f.camera.position = eye;
  Vec3 forward = (Vec3{0.f, 0.f, 10.f} - eye).normalized();
  f.camera.view = Mat4::trs(eye, Quat::lookRotation(forward), Vec3::one()).inverse();
  f.particles = {{.position = {0, 1, 2}, .size = 0.4f, .color = Color::white()},
                 {.position = {0, 1, 12}, .size = 0.4f, .color = Color::white()},
                 {.position = {0, 1, 30}, .size = 0.f, .color = Color::white()}};
  FrameBatches b;
  b.build(f, nullptr);
  ASSERT_EQ(b.particles.size(), 8u);  // the one of size zero is left out
  EXPECT_NEAR(b.particles[0].position.z + b.particles[3].position.z, 24.f, 1e-4f);  // the far one first
  for (std::size_t q = 0; q < 2; ++q) {
    Vec3 centre = (b.particles[q * 4].position + b.particles[q * 4 + 3].position) * 0.5f;
    for (std::size_t k = 0; k < 4; ++k) {
      Vec3 offset = b.particles[q * 4 + k].position - centre;
      EXPECT_NEAR(dot(offset, forward), 0.f, 1e-4f) << "corner not in the screen plane";
      EXPECT_NEAR(offset.length(), 0.2f * std::sqrt(2.f), 1e-4f);
    }
  }
}

TEST(FrameBatches, ShadowsLieFlatJustAboveTheGround) {
  RenderFrame f = frameLookingForward();
  f.shadows = {{.center = {1.f, 0.5f, 4.f}, .radius = 0.6f, .color = {0, 0, 0, 0.4f}, .softness = 2.f},
               {.center = {0.f, 0.f, 4.f}, .radius = 0.f}};
  FrameBatches b;
  b.build(f, nullptr);
  ASSERT_EQ(b.shadows.size(), 4u);
  for (const SpriteVertex& v : b.shadows) {
    EXPECT_GT(v.position.y, 0.5f);
    EXPECT_LT(v.position.y, 0.55f);
    EXPECT_NEAR(std::fabs(v.position.x - 1.f), 0.6f, 1e-5f);
    EXPECT_NEAR(std::fabs(v.position.z - 4.f), 0.6f, 1e-5f);
    EXPECT_EQ(v.softness, 1.f);  // clamped
  }
}

// The screen rectangle a shape quad covers, without its anti-aliasing margin.
struct ScreenBox {
  float x0, y0, x1, y1;
};
ScreenBox shapeBox(const std::vector<UiVertex>& ui, std::size_t quad) {
  ScreenBox box{1e9f, 1e9f, -1e9f, -1e9f};
  for (std::size_t k = 0; k < 4; ++k) {
    const UiVertex& v = ui[quad * 4 + k];
    box = {std::min(box.x0, v.x), std::min(box.y0, v.y), std::max(box.x1, v.x), std::max(box.y1, v.y)};
  }
  return {box.x0 + 1.f, box.y0 + 1.f, box.x1 - 1.f, box.y1 - 1.f};
}

TEST(FrameBatches, OverlayRectsScaleFromTheReferenceScreenByTheirAnchor) {
  struct Case {
    int width, height;
    Vec2 anchor;
    ScreenBox expected;  // of the reference rect (100, 1700, 200, 100)
  };
  const Case cases[] = {
      {1080, 1920, {0.5f, 0.5f}, {100, 1700, 300, 1800}},
      {540, 960, {0.5f, 0.5f}, {50, 850, 150, 900}},
      {1080, 2400, {0.5f, 1.f}, {100, 2180, 300, 2280}},  // stays 120 below the top
      {1080, 2400, {0.5f, 0.5f}, {100, 1940, 300, 2040}},
      {1080, 2400, {0.f, 0.f}, {100, 1700, 300, 1800}},
  };
  for (const Case& c : cases) {
    RenderFrame f = frameLookingForward(c.width, c.height);
    f.overlay.push_back(OverlayRect{.rect = {100.f, 1700.f, 200.f, 100.f}, .color = Color::fromRgba8(0x36c96bffu),
                                    .cornerRadius = 500.f, .anchor = c.anchor});
    FrameBatches b;
    b.build(f, nullptr);
    ASSERT_EQ(b.ui.size(), 4u);
    ScreenBox box = shapeBox(b.ui, 0);
    EXPECT_NEAR(box.x0, c.expected.x0, 1e-3f) << c.width << "x" << c.height;
    EXPECT_NEAR(box.y0, c.expected.y0, 1e-3f) << c.width << "x" << c.height;
    EXPECT_NEAR(box.x1, c.expected.x1, 1e-3f) << c.width << "x" << c.height;
    EXPECT_NEAR(box.y1, c.expected.y1, 1e-3f) << c.width << "x" << c.height;
    const UiVertex& v = b.ui[0];
    EXPECT_EQ(v.params[0], kUiShape);
    EXPECT_EQ(v.color, Color::fromRgba8(0x36c96bffu));
    float scale = CanvasScaling::fit(c.width, c.height).scale;
    EXPECT_FLOAT_EQ(v.params[3], 50.f * scale);  // the corner radius is at most half the short side
  }
}

TEST(FrameBatches, RotatedRectsTurnAboutTheirCentre) {
  RenderFrame f = frameLookingForward();
  f.overlay.push_back(OverlayRect{.rect = {400.f, 900.f, 200.f, 100.f}, .rotationDegrees = 90.f});
  FrameBatches b;
  b.build(f, nullptr);
  ASSERT_EQ(b.ui.size(), 4u);
  ScreenBox box = shapeBox(b.ui, 0);
  // 200 wide and 100 high about (500, 950) becomes 100 wide and 200 high.
  EXPECT_NEAR(box.x0, 450.f, 1e-3f);
  EXPECT_NEAR(box.x1, 550.f, 1e-3f);
  EXPECT_NEAR(box.y0, 850.f, 1e-3f);
  EXPECT_NEAR(box.y1, 1050.f, 1e-3f);
  // The shape's own coordinates stay unrotated: the first corner is still its bottom-left.
  EXPECT_FLOAT_EQ(b.ui[0].u, -101.f);
  EXPECT_FLOAT_EQ(b.ui[0].v, -51.f);
}

TEST(FrameBatches, InvisibleShapesAddNothing) {
  RenderFrame f = frameLookingForward();
  f.overlay.push_back(OverlayRect{.rect = {0, 0, 100, 100}, .color = Color::clear()});
  f.overlay.push_back(OverlayRect{.rect = {0, 0, 0, 100}});
  f.overlay.push_back(OverlayRect{.rect = {0, 0, 100, 100}, .color = Color::clear(), .outlineWidth = 3.f});
  FrameBatches b;
  b.build(f, nullptr);
  EXPECT_EQ(b.ui.size(), 4u);  // only the outline-only ring
}

class FrameBatchText : public ::testing::Test {
 protected:
  FontAtlas atlas_ = test_font::makeAtlas();
};

TEST_F(FrameBatchText, TextLayersComeShadowThenOutlineThenFill) {
  RenderFrame f = frameLookingForward();
  OverlayText t;
  t.text = "AB";
  t.rect = {100.f, 100.f, 0.f, 0.f};
  t.pixelSize = 20.f;
  t.align = TextAlign::Left;
  t.verticalAlign = VerticalAlign::Bottom;
  t.color = Color::fromRgba8(0xffe14dffu);
  t.effect = {.outlineColor = Color::black(), .outlineWidth = 3.f, .shadowColor = {0, 0, 0, 0.5f}, .shadowOffset = {4.f, -4.f}};
  f.overlay.push_back(t);
  FrameBatches b;
  b.build(f, &atlas_);
  ASSERT_EQ(b.ui.size(), 3u * 2u * 4u);  // three layers of two glyphs
  EXPECT_EQ(b.glyphQuads, 6);
  const UiVertex &shadow = b.ui[0], &outline = b.ui[8], &fill = b.ui[16];
  EXPECT_EQ(shadow.color, (Color{0, 0, 0, 0.5f}));
  EXPECT_FLOAT_EQ(shadow.x - fill.x, 4.f);
  EXPECT_FLOAT_EQ(shadow.y - fill.y, -4.f);
  EXPECT_EQ(outline.color, Color::black());
  EXPECT_FLOAT_EQ(outline.x, fill.x);
  EXPECT_FLOAT_EQ(outline.params[2], 3.f);
  EXPECT_FLOAT_EQ(shadow.params[2], 3.f);  // the shadow has the outlined shape
  EXPECT_FLOAT_EQ(fill.params[2], 0.f);
  EXPECT_EQ(fill.color, Color::fromRgba8(0xffe14dffu));
  EXPECT_EQ(fill.params[0], kUiGlyph);
  // 2 screen pixels per atlas pixel, 4 atlas pixels of distance over 128 steps of 1/255.
  EXPECT_FLOAT_EQ(fill.params[1], 2.f * 255.f * 4.f / 128.f);
}

TEST_F(FrameBatchText, OutlinesAreClampedToWhatTheAtlasHolds) {
  RenderFrame f = frameLookingForward();
  OverlayText t;
  t.text = "A";
  t.pixelSize = 10.f;
  t.effect = {.outlineWidth = 50.f};
  f.overlay.push_back(t);
  FrameBatches b;
  b.build(f, &atlas_);
  ASSERT_EQ(b.ui.size(), 8u);
  EXPECT_FLOAT_EQ(b.ui[0].params[2], 3.f);  // 4 atlas pixels at 1 : 1, less a pixel for the edge
}

TEST_F(FrameBatchText, LabelsSitOnTheirProjectedPointFarOnesFirst) {
  RenderFrame f = frameLookingForward();
  WorldLabel near, far, behind;
  near.text = "A";
  near.position = {1.f, 1.f, 5.f};
  near.pixelSize = 20.f;
  near.effect = {};
  far = near;
  far.position = {-1.f, 0.f, 20.f};
  behind = near;
  behind.position = {0.f, 0.f, -3.f};
  f.labels = {near, behind, far};
  FrameBatches b;
  b.build(f, &atlas_);
  EXPECT_EQ(b.labelsDrawn, 2);
  ASSERT_EQ(b.ui.size(), 8u);
  for (auto [quad, label] : {std::pair{0, &far}, {1, &near}}) {
    Vec3 p = projectToScreen(f.camera, 1080, 1920, label->position);
    const UiVertex* v = &b.ui[static_cast<std::size_t>(quad) * 4];
    // One 20 px glyph: the advance box (20 wide, line 20 high) is centred on the point.
    float penLeft = v[0].x - 4.f;  // bearing 2 at twice the base size
    EXPECT_NEAR(penLeft + 10.f, p.x, 1e-3f);
    float lineTop = v[2].y;  // glyph tops reach the ascent, which starts the line
    EXPECT_NEAR(lineTop - 10.f, p.y, 1e-3f);
  }
}

TEST_F(FrameBatchText, LabelsScaleWithTheScreenAndTheirOwnScale) {
  RenderFrame f = frameLookingForward(540, 960);
  WorldLabel l;
  l.text = "A";
  l.position = {0.f, 0.f, 5.f};
  l.pixelSize = 40.f;
  l.scale = 0.5f;
  l.effect = {};
  l.screenOffset = {0.f, 100.f};
  f.labels = {l};
  FrameBatches b;
  b.build(f, &atlas_);
  ASSERT_EQ(b.ui.size(), 4u);
  // 40 px at half the screen and half scale: a 10 px glyph, 8 high; lifted 50 screen pixels.
  EXPECT_FLOAT_EQ(b.ui[2].y - b.ui[0].y, 8.f);
  EXPECT_NEAR((b.ui[2].y + b.ui[0].y) * 0.5f, 480.f + 50.f + 1.f, 1e-3f);  // glyph box sits 1 above the line centre
}

TEST_F(FrameBatchText, NoAtlasMeansNoText) {
  RenderFrame f = frameLookingForward();
  OverlayText t;
  t.text = "AB";
  f.overlay.push_back(t);
  f.labels.push_back({.text = "A", .position = {0, 0, 5}});
  FrameBatches b;
  b.build(f, nullptr);
  EXPECT_TRUE(b.ui.empty());
  EXPECT_EQ(b.labelsDrawn, 0);
}

TEST(NormalMatrix, KeepsNormalsPerpendicularAndOutward) {
  auto apply = [](const Mat4& model, Vec3 n) {
    float m[9];
    normalMatrixOf(model, m);
    return Vec3{m[0] * n.x + m[3] * n.y + m[6] * n.z, m[1] * n.x + m[4] * n.y + m[7] * n.z,
                m[2] * n.x + m[5] * n.y + m[8] * n.z}
        .normalized();
  };
  // A pure rotation turns normals like the surface.
  Quat q = Quat::euler(30.f, 60.f, 10.f);
  EXPECT_TRUE(nearlyEqual(apply(Mat4::trs({5, 0, 0}, q, Vec3::one()), {0, 1, 0}), q * Vec3{0, 1, 0}, 1e-5f));
  // Stretched 2x along x, a 45 degree slope gets steeper and its normal leans towards y.
  Vec3 slopeNormal = Vec3{1.f, 1.f, 0.f}.normalized();
  EXPECT_TRUE(nearlyEqual(apply(Mat4::scaling({2, 1, 1}), slopeNormal), Vec3{0.5f, 1.f, 0.f}.normalized(), 1e-5f));
  // Mirrored in x, the +x side now faces -x.
  EXPECT_TRUE(nearlyEqual(apply(Mat4::scaling({-1, 1, 1}), {1, 0, 0}), {-1, 0, 0}, 1e-5f));
  // Squashed flat in y, the top still faces up.
  EXPECT_TRUE(nearlyEqual(apply(Mat4::scaling({3, 0, 3}), {0, 1, 0}), {0, 1, 0}, 1e-5f));
}

}  // namespace
}  // namespace engine::render

namespace engine::render {
namespace {

// A vertex position to the 1/10,000, so that the seams' shared corners compare equal.
using Vec3Key = std::array<long, 3>;
Vec3Key keyOf(Vec3 p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

// Curved meshes small on the screen are drawn from coarser cuts, in runs of their own; a box
// has one cut whatever its size.
TEST(FrameBatches, SmallCurvedMeshesUseCoarserCuts) {
  RenderFrame f;
  f.screenWidth = 1080;
  f.screenHeight = 1920;
  f.camera.view = Mat4::identity();
  f.camera.projection = Mat4::perspective(60.f, 1080.f / 1920.f, 0.3f, 500.f);
  auto at = [](MeshKind kind, float z) {
    MeshDraw m;
    m.mesh = kind;
    m.model = Mat4::translation({0.f, 0.f, z});
    return m;
  };
  f.meshes = {at(MeshKind::Sphere, 3.f),     at(MeshKind::Sphere, 30.f),     at(MeshKind::Sphere, 120.f),
              at(MeshKind::Box, 120.f),      at(MeshKind::Capsule, 120.f),   at(MeshKind::LowSphere, 3.f),
              at(MeshKind::LowSphere, 60.f), at(MeshKind::LowCylinder, 200.f), at(MeshKind::Cone, 200.f),
              at(MeshKind::Cone, 400.f),     at(MeshKind::Sphere, 250.f),    at(MeshKind::Capsule, 200.f)};
  FrameBatches b;
  b.build(f, nullptr);
  auto detailOfRunAt = [&](float z, MeshKind kind) {
    for (const MeshRun& r : b.opaqueRuns)
      for (std::uint32_t i = r.first; i < r.first + r.count; ++i)
        if (b.instances[i].model[14] == z && r.mesh == kind) return static_cast<int>(r.detail);
    return -1;
  };
  EXPECT_EQ(detailOfRunAt(3.f, MeshKind::Sphere), 0);
  EXPECT_EQ(detailOfRunAt(30.f, MeshKind::Sphere), 1);
  EXPECT_EQ(detailOfRunAt(120.f, MeshKind::Sphere), 2);  // 6.9 pixels of radius
  EXPECT_EQ(detailOfRunAt(250.f, MeshKind::Sphere), 4);  // 3.3
  EXPECT_EQ(detailOfRunAt(120.f, MeshKind::Box), 0);
  EXPECT_EQ(detailOfRunAt(120.f, MeshKind::Capsule), 2);
  EXPECT_EQ(detailOfRunAt(200.f, MeshKind::Capsule), 3);
  // The low cuts and the cone start at their own cut and go coarser alike: 14 pixels of
  // radius at 60, 4.2 at 200, 2.1 at 400.
  EXPECT_EQ(detailOfRunAt(3.f, MeshKind::LowSphere), 1);
  EXPECT_EQ(detailOfRunAt(60.f, MeshKind::LowSphere), 2);
  EXPECT_EQ(detailOfRunAt(200.f, MeshKind::LowCylinder), 3);
  EXPECT_EQ(detailOfRunAt(200.f, MeshKind::Cone), 3);
  EXPECT_EQ(detailOfRunAt(400.f, MeshKind::Cone), 4);
  // A low cut's first level is the shaped mesh itself.
  EXPECT_EQ(buildMeshAtDetail(MeshKind::LowSphere, 1).indices, buildShapedMesh(MeshKind::LowSphere).indices);
  EXPECT_EQ(buildMeshAtDetail(MeshKind::Cone, 0).indices, buildShapedMesh(MeshKind::Cone).indices);
  // Each coarser cut has fewer triangles and still closes the surface: every edge is shared
  // by two triangles that run along it in opposite directions.
  for (MeshKind kind : {MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder, MeshKind::LowSphere, MeshKind::LowCapsule,
                        MeshKind::LowCylinder, MeshKind::Cone}) {
    for (int level = meshDetailLevelFor(kind, 1e30f, 1920); level < kMeshDetailLevels; ++level) {
      SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << " level " << level);
      const MeshData mesh = buildMeshAtDetail(kind, level);
      ASSERT_FALSE(mesh.indices.empty());
      if (level > meshDetailLevelFor(kind, 1e30f, 1920)) {
        EXPECT_LT(mesh.indices.size(), buildMeshAtDetail(kind, level - 1).indices.size());
      }
      std::map<std::pair<Vec3Key, Vec3Key>, int> edges;
      for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        for (int e = 0; e < 3; ++e) {
          const Vec3Key from = keyOf(mesh.vertices[mesh.indices[i + e]].position);
          const Vec3Key to = keyOf(mesh.vertices[mesh.indices[i + (e + 1) % 3]].position);
          if (from != to) ++edges[{from, to}];
        }
      for (const auto& [edge, count] : edges) {
        const auto back = edges.find(std::make_pair(edge.second, edge.first));
        EXPECT_EQ(count, back == edges.end() ? 0 : back->second);
      }
    }
  }
}

}  // namespace
}  // namespace engine::render
