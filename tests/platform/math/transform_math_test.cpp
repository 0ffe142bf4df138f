/*
 * Checks rotation, matrix and transform maths using cases small enough to work out by hand. The
 * Quat and Mat4 tests need no engine; the transform tests create objects in one and read local and
 * world values back through the parent chain. Together they pin the conventions that placement
 * depends on: +z is forward, Euler angles apply in the order z, x, y, and a parent's scale affects
 * its children's positions.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/math/mat4.h"
#include "platform/math/quat.h"

using namespace engine;

namespace {

TEST(Quat, EulerAppliesZThenXThenYInTheLeftHandedFrame) {
  // A yaw of +90 turns forward (+z) to the right (+x); a pitch of +90 turns forward down.
  EXPECT_TRUE(nearlyEqual(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right()));
  EXPECT_TRUE(nearlyEqual(Quat::euler(90, 0, 0) * Vec3::forward(), -Vec3::up()));
  EXPECT_TRUE(nearlyEqual(Quat::euler(0, 0, 90) * Vec3::right(), Vec3::up()));
  // Order: z first, then x, then y.
  Quat combined = Quat::euler(30, 45, 60);
  // The rightmost factor acts on a vector first, so the z rotation is written last.
  Quat stepwise = Quat::angleAxis(45, Vec3::up()) * Quat::angleAxis(30, Vec3::right()) * Quat::angleAxis(60, Vec3::forward());
  EXPECT_NEAR(angleBetween(combined, stepwise), 0.f, 1e-3f);
}

TEST(Quat, EulerAnglesRoundTrip) {
  const Vec3 cases[] = {{0, 0, 0}, {30, 45, 60}, {10, 350, 0}, {0, 0, 270}, {80, 120, 200}};
  for (Vec3 e : cases) {
    Vec3 back = Quat::euler(e).eulerAngles();
    // Rotations are compared, not the angles themselves, since different angle triples can
    // describe the same rotation.
    EXPECT_NEAR(angleBetween(Quat::euler(back), Quat::euler(e)), 0.f, 1e-2f) << e.x << " " << e.y << " " << e.z;
    for (float a : {back.x, back.y, back.z}) {
      EXPECT_GE(a, 0.f);
      EXPECT_LT(a, 360.f);
    }
  }
}

TEST(Mat4, InverseAndPerspectiveDepth) {
  Mat4 m = Mat4::trs({1, 2, 3}, Quat::euler(10, 20, 30), {2, 3, 4});
  Vec3 p{0.5f, -1.f, 7.f};
  EXPECT_TRUE(nearlyEqual(m.inverse().transformPoint(m.transformPoint(p)), p, 1e-4f));
  Mat4 proj = Mat4::perspective(60.f, 9.f / 16.f, 0.3f, 1000.f);
  // The near distance 0.3 must map to depth -1 and the far distance 1000 to +1, with points in
  // front of the camera at positive z.
  EXPECT_NEAR(proj.transformPoint({0, 0, 0.3f}).z, -1.f, 1e-4f);
  EXPECT_NEAR(proj.transformPoint({0, 0, 1000.f}).z, 1.f, 1e-3f);
}

class TransformTest : public ::testing::Test {
 protected:
  void SetUp() override { log::setStderrEnabled(false); }
  Engine engine;
};

TEST_F(TransformTest, WorldPlacementFollowsParentsIncludingScale) {
  Object& parent = engine.createObject("P");
  parent.transform().setLocalPosition({10, 0, 0});
  parent.transform().setLocalEulerAngles({0, 90, 0});
  parent.transform().setLocalScale({2, 2, 2});
  Object& child = engine.createObject("C", parent.transform());
  child.transform().setLocalPosition({0, 0, 1});
  // The child's (0, 0, 1) is scaled by 2 to (0, 0, 2), turned by the yaw to (2, 0, 0), then moved
  // by the parent's 10 to x = 12.
  EXPECT_TRUE(nearlyEqual(child.transform().position(), {12, 0, 0}));
  EXPECT_TRUE(nearlyEqual(child.transform().lossyScale(), {2, 2, 2}));
  child.transform().setPosition({10, 0, 0});
  EXPECT_TRUE(nearlyEqual(child.transform().localPosition(), {0, 0, 0}));
}

TEST_F(TransformTest, ReparentKeepsWorldPlacementOrLocalValues) {
  Object& a = engine.createObject("A");
  a.transform().setLocalPosition({5, 0, 0});
  a.transform().setLocalScale({2, 2, 2});
  Object& b = engine.createObject("B");
  b.transform().setLocalPosition({7, 1, 0});
  b.transform().setParent(&a.transform(), true);
  EXPECT_TRUE(nearlyEqual(b.transform().position(), {7, 1, 0}));
  // The world position is kept, so the local one becomes ((7 - 5) / 2, 1 / 2, 0) = (1, 0.5, 0).
  EXPECT_TRUE(nearlyEqual(b.transform().localPosition(), {1, 0.5f, 0}));
  EXPECT_TRUE(nearlyEqual(b.transform().lossyScale(), {1, 1, 1}));
  Object& c = engine.createObject("C");
  c.transform().setLocalPosition({1, 0, 0});
  c.transform().setParent(&a.transform(), false);
  // Here the local (1, 0, 0) is kept, so the object moves in the world: 5 + 2 * 1 = 7.
  EXPECT_TRUE(nearlyEqual(c.transform().position(), {7, 0, 0}));
  EXPECT_EQ(a.transform().childCount(), 2u);
  // New children go to the end, so c follows b until it is moved to index 0.
  EXPECT_EQ(c.transform().siblingIndex(), 1u);
  c.transform().setSiblingIndex(0);
  EXPECT_EQ(a.transform().child(0), &c.transform());
  // A cycle is refused.
  a.transform().setParent(&c.transform());
  // c is already a child of a, so the request is ignored and a stays a root.
  EXPECT_EQ(a.transform().parent(), nullptr);
}

TEST_F(TransformTest, TranslateAndRotateUseOwnAxes) {
  Object& o = engine.createObject("O");
  o.transform().setLocalEulerAngles({0, 90, 0});
  o.transform().translate({0, 0, 2});  // forward of a yawed object is world +x
  EXPECT_TRUE(nearlyEqual(o.transform().position(), {2, 0, 0}));
  o.transform().rotate({0, 0, 45});  // about its own forward axis
  // A turn about the forward axis leaves forward unchanged; the roll shows only in the z angle
  // below.
  EXPECT_TRUE(nearlyEqual(o.transform().forward(), {1, 0, 0}));
  EXPECT_NEAR(o.transform().localEulerAngles().z, 45.f, 1e-2f);
}

}  // namespace
