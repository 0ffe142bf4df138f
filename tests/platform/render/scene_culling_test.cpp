// The draw step with culling kept across frames: a long row of items under one parent, read
// frame after frame while the camera runs along it and the items move, pose, spin, come and
// go, gives exactly the frame the walk of everything gives, and leaves most items unwalked.
// The sphere of a subtree holds what it draws through every pose of its clips.
#include "platform/render/scene_culling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/content/content_files.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/render/render_components.h"
#include "platform/render/subtree_bounds.h"
#include "platform/render/view_volume.h"
#include "platform/render/world_frame.h"
#include "world_label.h"

using namespace engine;
using namespace engine::render;

namespace {

const std::string kData = std::string(PLUMVANE_SOURCE_DIR) + "/tests/platform/render/data";

bool sameBytes(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

// Exactly the same draws in the same order (the depth test keeps the first of equal depths).
void expectSameFrame(const RenderFrame& culled, const RenderFrame& full, int frame) {
  ASSERT_EQ(culled.meshes.size(), full.meshes.size()) << "frame " << frame;
  for (std::size_t i = 0; i < full.meshes.size(); ++i) {
    const MeshDraw &a = culled.meshes[i], &b = full.meshes[i];
    ASSERT_TRUE(a.mesh == b.mesh && sameBytes(&a.model, &b.model, sizeof a.model) && a.color == b.color &&
                a.unlit == b.unlit && a.doubleSided == b.doubleSided)
        << "frame " << frame << ", mesh " << i;
  }
  ASSERT_EQ(culled.shadows.size(), full.shadows.size()) << "frame " << frame;
  for (std::size_t i = 0; i < full.shadows.size(); ++i) {
    const render::BlobShadow &a = culled.shadows[i], &b = full.shadows[i];
    ASSERT_TRUE(sameBytes(&a.center, &b.center, sizeof a.center) && a.radius == b.radius && a.color == b.color &&
                a.softness == b.softness)
        << "frame " << frame << ", shadow " << i;
  }
  EXPECT_TRUE(culled.lighting.direction == full.lighting.direction && culled.lighting.color == full.lighting.color)
      << "frame " << frame;
  EXPECT_TRUE(culled.fog.enabled == full.fog.enabled && culled.fog.end == full.fog.end) << "frame " << frame;
  // The labels: the culled walk keeps its list of canvases from frame to frame.
  ASSERT_EQ(culled.overlay.size(), full.overlay.size()) << "frame " << frame;
  for (std::size_t i = 0; i < full.overlay.size(); ++i) {
    const auto *a = std::get_if<OverlayText>(&culled.overlay[i]), *b = std::get_if<OverlayText>(&full.overlay[i]);
    ASSERT_TRUE(a && b && a->text == b->text && a->rect == b->rect) << "frame " << frame << ", overlay item " << i;
  }
}

class SceneCullingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setStderrEnabled(false);
    previousRoots = content::roots();
    content::setRoots({kData});
    animation::clearControllerCache();
    ASSERT_TRUE(Screen::setSize(540, 960));
  }
  void TearDown() override {
    (void)Screen::setSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    content::setRoots(previousRoots);
    animation::clearControllerCache();
  }

  MeshRenderer& mesh(Object& o, const char* kind) {
    MeshRenderer& r = o.add<MeshRenderer>();
    r.mesh = kind;
    return r;
  }

  // Item i of a row along z: a posed figure with a punching glove and a shadow, a spinning
  // coin, a box raised high over its shadow, a plain sphere, in turn.
  Object& makeItem(Transform& row, int i, float z) {
    Object& item = engine.createObject("Item " + std::to_string(i), row);
    item.transform().setLocalPosition({static_cast<float>(i % 5 - 2) * 1.5f, 0.f, z});
    switch (i % 4) {
      case 0: {
        Object& body = engine.createObject("Body", item.transform());
        body.transform().setLocalPosition({0.f, 1.f, 0.f});
        mesh(body, "capsule");
        Object& glove = engine.createObject("Glove", item.transform());
        glove.transform().setLocalPosition({0.6f, 1.f, 0.3f});
        glove.transform().setLocalScale({0.4f, 0.4f, 0.4f});
        mesh(glove, "sphere").pose = "glove";
        item.add<engine::BlobShadow>();
        item.setActive(false);
        animation::Animator& a = item.add<animation::Animator>();
        a.controllerPath = "animation/figure.json";
        item.setActive(true);
        a.setTrigger(i % 8 == 0 ? "Attack" : "Run");
        // Its number on a plate over its head, as the characters carry theirs.
        Object& plate = engine.createObject("Plate", item.transform());
        plate.transform().setLocalPosition({0.f, 2.6f, 0.f});
        (void)world_label::makePlate(engine, plate, "Lv." + std::to_string(i));
        break;
      }
      case 1: {
        Object& look = engine.createObject("Look", item.transform());
        look.add<Spin>().speed = {0.f, 150.f, 0.f};
        Object& face = engine.createObject("Face", look.transform());
        face.transform().setLocalPosition({0.3f, 1.f, 0.f});
        mesh(face, "cylinder").spin = {90.f, 0.f, 0.f};
        break;
      }
      case 2: {
        Object& box = engine.createObject("Box", item.transform());
        box.transform().setLocalPosition({0.f, 6.f, 0.f});
        mesh(box, "box");
        // A shadow cast from high above the view onto the ground in it.
        Object& high = engine.createObject("High", item.transform());
        high.transform().setLocalPosition({0.f, 14.f, 0.f});
        high.add<engine::BlobShadow>().groundHeight = -1.f;
        break;
      }
      default: mesh(item, "sphere"); break;
    }
    return item;
  }

  std::vector<std::string> previousRoots;
  Engine engine;
};

TEST_F(SceneCullingTest, ACulledWalkDrawsExactlyWhatTheWholeWalkDraws) {
  Object& cameraObject = engine.createObject("Main Camera");
  cameraObject.setTag("MainCamera");
  cameraObject.transform().setPosition({0.f, 4.f, -8.f});
  cameraObject.transform().setEulerAngles({15.f, 0.f, 0.f});
  (void)cameraObject.add<engine::Camera>();

  Object& level = engine.createObject("Level");
  std::vector<Object*> items;
  for (int i = 0; i < 400; ++i) items.push_back(&makeItem(level.transform(), i, -40.f + static_cast<float>(i) * 1.2f));
  // Read wherever the camera is: the first light and the settings live among the items, far
  // down the row, past the fog.
  Object& sun = engine.createObject("Sun", items[300]->transform());
  sun.transform().setEulerAngles({50.f, 20.f, 0.f});
  (void)sun.add<Light>();
  RenderSettings& look = engine.createObject("Look", items[350]->transform()).add<RenderSettings>();
  look.fog = true;
  look.fogStart = 10.f;
  look.fogEnd = 40.f;

  SceneCulling culling;
  RenderFrame culled, full;
  std::size_t leftOutMost = 0;
  Object* added = nullptr;
  for (int frame = 1; frame <= 60; ++frame) {
    engine.frame(1.0 / 60.0);  // animators and spins move on; changes made above are swapped in
    cameraObject.transform().setPosition({0.f, 4.f, -8.f + static_cast<float>(frame) * 2.f});
    switch (frame) {
      case 5: items[330]->transform().setLocalPosition({0.f, 0.f, 10.f}); break;  // far to near
      case 9: engine.destroy(*items[40]); break;
      case 12: added = &makeItem(level.transform(), 1000, 30.f); break;
      case 15: items[60]->setActive(false); break;
      case 18: items[60]->setActive(true); break;
      case 21: items[70]->transform().setLocalScale({30.f, 30.f, 30.f}); break;  // reaches far
      case 24: items[80]->transform().child(0)->setLocalPosition({0.f, 0.f, 200.f}); break;  // deep in
      case 30: look.fogEnd = 60.f; break;  // the settings change under the culling
      case 36: level.transform().setPosition({0.f, 0.f, -20.f}); break;  // the row moves
      case 42: look.fog = false; break;
      case 48: look.fog = true; break;
      case 50: added->transform().setLocalPosition({1.f, 0.f, 150.f}); break;
      default: break;
    }
    buildWorldFrame(engine, culled, {}, culling);
    buildWorldFrame(engine, full);
    ASSERT_NO_FATAL_FAILURE(expectSameFrame(culled, full, frame));
    ASSERT_FALSE(full.meshes.empty());
    ASSERT_FALSE(full.overlay.empty());
    leftOutMost = std::max(leftOutMost, culling.childrenLeftOut());
    if (frame == 2) {  // the first frame walks everything: no fog was known yet
      EXPECT_GT(culling.childrenLeftOut(), 250u) << "most of the row lies past the fog or behind the camera";
    }
  }
  EXPECT_GT(leftOutMost, 250u);
}

// A frame that is not drawn (a minimised window) leaves changes unread: they are not lost.
TEST_F(SceneCullingTest, AFrameNotDrawnLosesNoChange) {
  Object& cameraObject = engine.createObject("Main Camera");
  cameraObject.setTag("MainCamera");
  (void)cameraObject.add<engine::Camera>();
  RenderSettings& look = engine.createObject("Look").add<RenderSettings>();
  look.fog = true;
  look.fogEnd = 30.f;
  Object& level = engine.createObject("Level");
  std::vector<Object*> items;
  for (int i = 0; i < 100; ++i) items.push_back(&makeItem(level.transform(), i, static_cast<float>(i) * 2.f));

  SceneCulling culling;
  RenderFrame culled, full;
  for (int frame = 1; frame <= 3; ++frame) {
    engine.frame(1.0 / 60.0);
    buildWorldFrame(engine, culled, {}, culling);
  }
  items[90]->transform().setLocalPosition({0.f, 0.f, 5.f});
  engine.frame(1.0 / 60.0);  // not drawn: the move is swapped out of the lists here
  engine.frame(1.0 / 60.0);
  buildWorldFrame(engine, culled, {}, culling);
  buildWorldFrame(engine, full);
  expectSameFrame(culled, full, 5);
}

// The z span picks the cells of the track to test.
TEST(DepthSpan, IsTheFrustumsDepthCutByTheFogOrTheWholeLineWithoutCorners) {
  render::Camera camera;  // at the origin looking along +z
  camera.projection = Mat4::perspective(60.f, 1.f, 0.3f, 200.f);
  const DepthSpan open = depthSpanOf(camera, Fog{});
  EXPECT_NEAR(open.low, 0.3f, 1e-3f);
  EXPECT_NEAR(open.high, 200.f, 0.1f);
  EXPECT_NEAR(depthSpanOf(camera, Fog{.enabled = true, .start = 10.f, .end = 50.f}).high, 50.f, 1e-3f);

  camera.projection = Mat4::scaling({1.f, 1.f, 0.f});  // no inverse: nothing is ruled out by depth
  const DepthSpan unbounded = depthSpanOf(camera, Fog{});
  EXPECT_TRUE(std::isinf(unbounded.low) && unbounded.low < 0.f);
  EXPECT_TRUE(std::isinf(unbounded.high) && unbounded.high > 0.f);
}

TEST_F(SceneCullingTest, ASubtreesSphereHoldsEveryPoseOfItsClips) {
  Object& cameraObject = engine.createObject("Main Camera");
  cameraObject.setTag("MainCamera");
  (void)cameraObject.add<engine::Camera>();
  // Small parts far from the origin, which the poses move by more than their size.
  Object& figure = engine.createObject("Figure");
  figure.transform().setPosition({0.5f, 0.f, 20.f});
  figure.transform().setLocalScale({2.f, 2.f, 2.f});
  for (int k = 0; k < 3; ++k) {
    Object& part = engine.createObject("Part", figure.transform());
    part.transform().setLocalPosition({0.4f * static_cast<float>(k - 1), 1.5f, 0.2f});
    part.transform().setLocalScale({0.02f, 0.02f, 0.02f});
    mesh(part, k == 1 ? "box" : "sphere").pose = k == 0 ? "glove" : "";
  }
  figure.setActive(false);
  animation::Animator& animator = figure.add<animation::Animator>();
  animator.controllerPath = "animation/figure.json";
  figure.setActive(true);

  const SubtreeBounds b = subtreeBounds(engine, figure, Mat4::identity());
  ASSERT_FALSE(b.mustWalk);
  int checked = 0;
  for (const char* clip : {"Attack", "Run", "Die", "Idle"}) {
    animator.setTrigger(clip);
    for (int step = 0; step < 40; ++step) {
      animator.advance(0.025f);
      RenderFrame f;
      buildWorldFrame(engine, f);
      ASSERT_EQ(f.meshes.size(), 3u);
      for (const MeshDraw& m : f.meshes) {
        const Vec3 at{m.model.m[3][0], m.model.m[3][1], m.model.m[3][2]};
        EXPECT_LE((at - b.center).length() + boundingRadius(m.mesh, m.model), b.radius) << clip << " step " << step;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 4 * 40 * 3);

  // A shadow lies on its ground, far below the object that casts it.
  Object& jumper = engine.createObject("Jumper");
  jumper.transform().setPosition({0.f, 9.f, 20.f});
  engine::BlobShadow& shadow = engine.createObject("Shadow", jumper.transform()).add<engine::BlobShadow>();
  shadow.radius = 0.4f;
  shadow.groundHeight = -1.f;
  const SubtreeBounds cast = subtreeBounds(engine, jumper, Mat4::identity());
  RenderFrame f;
  buildWorldFrame(engine, f);
  ASSERT_EQ(f.shadows.size(), 1u);
  EXPECT_LE((f.shadows[0].center - cast.center).length() + f.shadows[0].radius, cast.radius);
}

}  // namespace
