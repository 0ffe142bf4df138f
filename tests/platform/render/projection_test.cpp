#include "platform/render/projection.h"

#include <gtest/gtest.h>

#include "platform/math/quat.h"

namespace engine::render {
namespace {

Camera cameraAt(Vec3 position, Vec3 lookAt, int width, int height) {
  Camera c;
  c.position = position;
  c.view = Mat4::trs(position, Quat::lookRotation((lookAt - position).normalized()), Vec3::one()).inverse();
  c.projection = Mat4::perspective(60.f, static_cast<float>(width) / static_cast<float>(height), 0.3f, 100.f);
  return c;
}

TEST(Projection, PutsPointsWhereTheCameraSeesThem) {
  Camera c = cameraAt({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 1080, 1920);
  Vec3 ahead = projectToScreen(c, 1080, 1920, {0.f, 0.f, 10.f});
  EXPECT_NEAR(ahead.x, 540.f, 1e-3f);
  EXPECT_NEAR(ahead.y, 960.f, 1e-3f);
  EXPECT_NEAR(ahead.z, 10.f, 1e-4f);
  // Up is up the screen and right is right (left-handed, y up, x right).
  Vec3 upRight = projectToScreen(c, 1080, 1920, {1.f, 1.f, 10.f});
  EXPECT_GT(upRight.x, 540.f);
  EXPECT_GT(upRight.y, 960.f);
  // The top edge of the view: tan(30 degrees) * distance up projects to the screen's top.
  Vec3 top = projectToScreen(c, 1080, 1920, {0.f, std::tan(30.f * kDegToRad) * 10.f, 10.f});
  EXPECT_NEAR(top.y, 1920.f, 0.05f);
  EXPECT_LT(projectToScreen(c, 1080, 1920, {0.f, 0.f, -5.f}).z, 0.f);
}

TEST(Projection, DepthIsAlongTheViewDirection) {
  Camera c = cameraAt({0.f, 5.f, -5.f}, {0.f, 0.f, 5.f}, 100, 100);
  Vec3 forward = (Vec3{0.f, 0.f, 5.f} - Vec3{0.f, 5.f, -5.f}).normalized();
  Vec3 p{2.f, 1.f, 7.f};
  float expected = dot(p - c.position, forward);
  EXPECT_NEAR(viewDepth(c, p), expected, 1e-4f);
  EXPECT_NEAR(projectToScreen(c, 100, 100, p).z, expected, 1e-4f);
}

}  // namespace
}  // namespace engine::render
