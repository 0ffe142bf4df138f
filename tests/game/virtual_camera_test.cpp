// The follow-camera holder.
#include <gtest/gtest.h>

#include "game/objects/virtual_camera.h"
#include "tests/game/support/game_world.h"

namespace {

using Game::Scripts::VirtualCamera;
using gametest::GameWorld;

TEST(VirtualCamera, ChangesTheRigsTargetAndOptionallyItsRotation) {
  GameWorld w;
  // The rotation starts at 10 degrees about x, so a call that wrongly reset it to zero would show.
  w.loadText(R"({"objects": [
    {"name": "Rig", "rotation": [10, 0, 0], "components": [{"type": "FollowRig"}, {"type": "VirtualCamera"}]},
    {"name": "Target", "position": [0, 0, 5]}]})");
  VirtualCamera* vc = VirtualCamera::Instance();
  ASSERT_NE(vc, nullptr);
  engine::Transform& target = w.find("Target")->transform();
  vc->ChangeFollower(&target);
  EXPECT_EQ(vc->Rig()->followTarget(), &target);
  EXPECT_NEAR(vc->Rig()->transform().localEulerAngles().x, 10.f, 1e-3f) << "the rotation is left as it was";
  // The second argument is Euler angles in degrees, and it replaces the 10 rather than adding to
  // it.
  vc->ChangeFollower(&target, {30, 0, 0});
  EXPECT_NEAR(vc->Rig()->transform().localEulerAngles().x, 30.f, 1e-3f);
  // Null is a valid target and leaves the rig following nothing.
  vc->ChangeFollower(nullptr);
  EXPECT_EQ(vc->Rig()->followTarget(), nullptr);
}

TEST(VirtualCamera, TheOneMadeLastIsRegisteredAndOneWithoutARigIsHarmless) {
  GameWorld w;
  // B stands after A in the root list and has no FollowRig, so the registered instance is the one
  // without a rig.
  w.loadText(R"({"objects": [
    {"name": "A", "components": [{"type": "FollowRig"}, {"type": "VirtualCamera"}]},
    {"name": "B", "components": [{"type": "VirtualCamera"}]}]})");
  VirtualCamera* vc = VirtualCamera::Instance();
  EXPECT_EQ(vc, w.find("B")->get<VirtualCamera>());
  EXPECT_EQ(vc->Rig(), nullptr);
  vc->ChangeFollower(&w.find("A")->transform(), {5, 5, 5});
  // A still has its rig, and the call through B must not reach it.
  EXPECT_EQ(w.find("A")->get<engine::FollowRig>()->followTarget(), nullptr);
}

}  // namespace
