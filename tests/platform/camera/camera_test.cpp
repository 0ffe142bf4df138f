/*
 * Checks how a Camera maps world points to screen pixels and back, whether its matrices agree with
 * that mapping, how the main camera is chosen, and which camera types and fields the registry
 * knows. Each test gets a fresh Engine from the fixture, adds cameras through makeCamera and asks
 * them directly, mostly without running a frame. The screen size is static state outside the
 * Engine, so a guard member puts it back after each test. Expected pixels rest on the 1080 by 1920
 * default unless the test sets another size.
 */
#include "platform/camera/cameras.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/log/log.h"

using namespace engine;

namespace {

// Restores the reference screen after a test that changes it.
struct ScreenGuard {
  // Being a destructor, this also runs when a failed ASSERT leaves the test early, so a size set
  // for one test can't reach the next.
  ~ScreenGuard() { (void)Screen::setSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }
};

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { log::setStderrEnabled(false); }
  Camera& makeCamera(Vec3 position, Vec3 euler, const char* tag = "MainCamera") {
    Object& o = engine.createObject("Main Camera");
    o.setTag(tag);
    o.transform().setPosition(position);
    o.transform().setEulerAngles(euler);
    return o.add<Camera>();
  }
  ScreenGuard guard;
  Engine engine;
};

TEST_F(CameraTest, WorldToScreenPutsTheViewOnTheScreensPixels) {
  Camera& cam = makeCamera({0, 0, 0}, {0, 0, 0});
  // At depth z the visible half height is z * t. At depth 10 that is about 5.77 units, which must
  // land on pixel row 1920.
  const float t = std::tan(30.f * kDegToRad);  // half the default 60 degrees
  // Width over height narrows the half width: 0.5625 of the half height, or about 3.25 units at
  // depth 10.
  const float aspect = 1080.f / 1920.f;
  struct Case {
    const char* name;
    Vec3 world;
    Vec3 screen;
  };
  // For the right-edge case, y = 2t is half of the half height 4t, so the row is (0.5 + 1) / 2 *
  // 1920 = 1440.
  const Case cases[] = {
      {"straight ahead", {0, 0, 10}, {540, 960, 10}},
      {"top edge", {0, 10 * t, 10}, {540, 1920, 10}},
      {"bottom-left corner", {-10 * t * aspect, -10 * t, 10}, {0, 0, 10}},
      {"right edge, half way up", {4 * t * aspect, 2 * t, 4}, {1080, 1440, 4}},
      // Behind the camera: z is negative and the point is mirrored through the centre.
      {"behind, above", {0, 10 * t, -10}, {540, 0, -10}},
  };
  for (const Case& c : cases) {
    Vec3 s = cam.worldToScreenPoint(c.world);
    EXPECT_TRUE(nearlyEqual(s, c.screen, 0.05f)) << c.name << ": " << s.x << ", " << s.y << ", " << s.z;
  }
  // z is the distance along the view direction, not to the eye.
  EXPECT_NEAR(cam.worldToScreenPoint({3, 4, 10}).z, 10.f, 1e-5f);
}

TEST_F(CameraTest, ScreenToWorldAndBackAreInversesInFrontAndBehind) {
  struct Pose {
    Vec3 position, euler;
    float fov;
    int width, height;
  };
  const Pose poses[] = {
      {{0, 0, 0}, {0, 0, 0}, 60, 1080, 1920},
      {{3, 4, -5}, {30, -45, 10}, 60, 1080, 1920},
      {{0, 12, -20}, {25, 0, 0}, 35, 1920, 1080},
      {{-7, 1, 100}, {-10, 170, 0}, 90, 720, 1280},
  };
  // These are in the camera's own axes, so the points with negative z lie behind it whatever its
  // pose.
  const Vec3 worldPoints[] = {{0, 0, 10}, {2, -3, 7}, {0.5f, 8, 40}, {1, 1, -6}, {-4, 2, -0.5f}, {100, -50, 300}};
  // The last two cover a point behind the camera and one outside the screen's bounds; neither may
  // be clamped, or the round trip would fail.
  const Vec3 screenPoints[] = {{540, 960, 10}, {0, 0, 0.3f}, {1080, 1920, 1000}, {200, 1700, -3}, {-50, 2500, 12}};
  for (const Pose& p : poses) {
    // A refused size would leave the previous pose's size in force, so the test stops here instead
    // of going on with the wrong aspect.
    ASSERT_TRUE(Screen::setSize(p.width, p.height));
    Camera& cam = makeCamera(p.position, p.euler);
    cam.fieldOfView = p.fov;
    for (Vec3 w : worldPoints) {
      Vec3 world = cam.transform().transformPoint(w);  // the same points around each camera
      Vec3 back = cam.screenToWorldPoint(cam.worldToScreenPoint(world));
      EXPECT_TRUE(nearlyEqual(back, world, 2e-3f)) << "fov " << p.fov << " point " << w.x << "," << w.y << "," << w.z;
    }
    for (Vec3 s : screenPoints) {
      Vec3 again = cam.worldToScreenPoint(cam.screenToWorldPoint(s));
      EXPECT_TRUE(nearlyEqual(again, s, 0.05f)) << "fov " << p.fov << " screen " << s.x << "," << s.y << "," << s.z;
    }
    engine.destroy(cam.object());
    // Destruction waits for the end of a frame, so one is run to remove this camera before the
    // next pose adds its own.
    engine.frame(1.0 / 60);
  }
}

TEST_F(CameraTest, MatricesForTheRendererAgreeWithTheScreenMapping) {
  Camera& cam = makeCamera({1, 2, -3}, {15, 30, 0});
  cam.fieldOfView = 50;
  Mat4 clip = cam.projectionMatrix() * cam.viewMatrix();
  for (Vec3 w : {Vec3{1, 2, 5}, Vec3{4, -1, 20}, Vec3{-2, 6, 9}}) {
    Vec4 c = clip * Vec4{w.x, w.y, w.z, 1};
    Vec3 s = cam.worldToScreenPoint(w);
    // After the divide by w, x runs from -1 to 1 across the screen. Adding 1, halving and scaling
    // by the width gives pixels, so 0 becomes 540.
    EXPECT_NEAR((c.x / c.w + 1) * 0.5f * 1080.f, s.x, 0.05f);
    EXPECT_NEAR((c.y / c.w + 1) * 0.5f * 1920.f, s.y, 0.05f);
    EXPECT_NEAR(c.w, s.z, 1e-4f) << "clip w is the view depth";
  }
  // The object's scale plays no part in the view.
  Vec3 before = cam.worldToScreenPoint({0, 0, 10});
  cam.transform().setLocalScale({3, 3, 3});
  EXPECT_TRUE(nearlyEqual(cam.worldToScreenPoint({0, 0, 10}), before));
}

TEST_F(CameraTest, APointInTheCameraPlaneStaysFiniteAndABadScreenSizeIsRefused) {
  Camera& cam = makeCamera({0, 0, 0}, {0, 0, 0});
  // Depth 0 would make the perspective divide a division by zero. Only finiteness is required of x
  // and y, while z must be exactly 0.
  Vec3 s = cam.worldToScreenPoint({1, 1, 0});
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
  EXPECT_EQ(s.z, 0.f);

  EXPECT_FALSE(Screen::setSize(0, 800));
  EXPECT_FALSE(Screen::setSize(800, -1));
  // A refused call must change neither dimension, even when just one of the two was bad.
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
  EXPECT_TRUE(Screen::setSize(800, 600));
  // The same camera now centres on 800 / 2 = 400, so the screen size has to be read at the time of
  // the call and not kept from creation.
  EXPECT_NEAR(cam.worldToScreenPoint({0, 0, 10}).x, 400.f, 1e-3f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& untagged = makeCamera({0, 0, 0}, {0, 0, 0}, "Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& first = makeCamera({0, 0, 0}, {0, 0, 0});
  Camera& second = makeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(Camera::main(), &first);
  first.setEnabled(false);
  EXPECT_EQ(Camera::main(), &second);
  // Enabled again before its object is switched off, so the next check depends on the object's
  // active state alone.
  first.setEnabled(true);
  first.object().setActive(false);
  EXPECT_EQ(Camera::main(), &second);
  second.object().setActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  (void)untagged;
}

TEST(CameraRegistry, ContentNamesTheTypesAndTheirFields) {
  ComponentRegistry registry;
  registerCameraComponents(registry);
  struct Expect {
    const char* type;
    std::vector<const char*> fields;
  };
  const Expect expected[] = {
      {"Camera", {"fieldOfView", "nearClipPlane", "farClipPlane", "backgroundColor"}},
      {"FollowRig", {"follow", "lookAt", "offset", "offsetInTargetSpace", "damping", "priority"}},
      {"CameraBrain", {"defaultBlend", "blendCurve"}},
  };
  for (const Expect& e : expected) {
    const ComponentType* type = registry.find(e.type);
    ASSERT_NE(type, nullptr) << e.type;
    EXPECT_EQ(type->create()->typeName(), e.type);
    for (const char* field : e.fields) EXPECT_NE(type->field(field), nullptr) << e.type << "." << field;
  }
  // Built with no object or engine around them, so the constructors of these components can't rely
  // on either.
  const Camera defaults;
  EXPECT_EQ(defaults.fieldOfView, 60.f);
  EXPECT_EQ(defaults.nearClipPlane, 0.3f);
  EXPECT_EQ(defaults.farClipPlane, 1000.f);
  EXPECT_EQ(CameraBrain().defaultBlend, 2.f);
  EXPECT_EQ(CameraBrain().blendCurve, BlendCurve::EaseInOut);
}

}  // namespace
