// What the camera can see: spheres inside, outside each side of the frustum, behind the
// camera, past the far plane and past the fog's end; and what a frame keeps of a scene.
#include "platform/render/view_volume.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace engine::render;

namespace {

// At the origin looking along +z, 60 degrees up and down, square screen, 0.3 to 200.
Camera forwardCamera() {
  Camera c;
  c.view = Mat4::identity();
  c.projection = Mat4::perspective(60.f, 1.f, 0.3f, 200.f);
  return c;
}

TEST(ViewVolume, SeesWhatIsInFrontWithinTheFrustumAndTheFog) {
  const Fog fog{.enabled = true, .start = 45.f, .end = 150.f};
  const Fog noFog{};
  struct Case {
    const char* what;
    Vec3 center;
    float radius;
    bool withFog;
    bool seen;
  };
  const std::vector<Case> cases = {
      {"straight ahead", {0, 0, 10}, 0.5f, true, true},
      {"behind the camera", {0, 0, -5}, 0.5f, true, false},
      {"across the near plane", {0, 0, 0.1f}, 0.5f, true, true},
      {"far to the left", {-20, 0, 10}, 0.5f, true, false},
      {"to the right, its edge inside", {6.2f, 0, 10}, 0.6f, true, true},
      {"high above", {0, 30, 10}, 1.f, true, false},
      {"below", {0, -30, 10}, 1.f, true, false},
      {"past the fog's end", {0, 0, 160}, 1.f, true, false},
      {"reaching back into the fog", {0, 0, 155}, 6.f, true, true},
      {"as far without fog", {0, 0, 160}, 1.f, false, true},
      {"past the far plane", {0, 0, 260}, 1.f, false, false},
  };
  for (const Case& c : cases) {
    const ViewVolume v = ViewVolume::of(forwardCamera(), c.withFog ? fog : noFog);
    EXPECT_EQ(v.seesSphere(c.center, c.radius), c.seen) << c.what;
  }
}

TEST(ViewVolume, ABoundingRadiusHoldsTheMeshAsScaled) {
  EXPECT_NEAR(boundingRadius(MeshKind::Box, Mat4::identity()), 0.866f, 1e-3f);
  EXPECT_NEAR(boundingRadius(MeshKind::Sphere, Mat4::scaling({2.f, 2.f, 2.f})), 1.f, 1e-5f);
  // A floor stretched 200 long reaches 100 from its centre along the track.
  EXPECT_GE(boundingRadius(MeshKind::Box, Mat4::scaling({7.f, 0.2f, 200.f})), 100.f);
  EXPECT_GE(boundingRadius(MeshKind::Plane, Mat4::identity()), 7.07f);
}

}  // namespace
