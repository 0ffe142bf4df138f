#include "platform/camera/cameras.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/log/log.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Moves its object along +z in the per-frame step, like the running player.
class Runner : public Component {
  ENGINE_COMPONENT(Runner)
 public:
  float speed = 10.f;
  void onUpdate() override { transform().translate({0, 0, speed * engine().time().deltaTime}, Space::World); }
};

class CameraRigTest : public ::testing::Test {
 protected:
  void SetUp() override { log::setStderrEnabled(false); }

  CameraBrain& makeBrain() {
    Object& o = engine.createObject("Main Camera");
    o.setTag("MainCamera");
    o.add<Camera>();
    return o.add<CameraBrain>();
  }
  FollowRig& makeRig(const char* name, Vec3 position, Vec3 euler, int priority = 10) {
    Object& o = engine.createObject(name);
    o.setTag(name);
    o.transform().setPosition(position);
    o.transform().setEulerAngles(euler);
    FollowRig& rig = o.add<FollowRig>();
    rig.priority = priority;
    return rig;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
  static Vec3 cameraPosition() { return Camera::main()->transform().position(); }
  static float cameraYaw() { return Camera::main()->transform().eulerAngles().y; }

  Engine engine;
};

// The level's switch: "Boss Cam" is activated and "Character Cam" deactivated; the camera
// blends over the default 2 s with ease in-out: 3t^2 - 2t^3 of the way at time fraction t.
TEST_F(CameraRigTest, SwitchingRigObjectsBlendsTheCameraWithEaseInOut) {
  CameraBrain& brain = makeBrain();
  FollowRig& character = makeRig("Character Cam", {0, 5, -10}, {0, 0, 0});
  FollowRig& boss = makeRig("Boss Cam", {20, 5, 30}, {0, 90, 0});
  boss.object().setActive(false);

  frames(1);
  EXPECT_EQ(brain.liveRig(), &character);
  EXPECT_FALSE(brain.isBlending()) << "the first rig is cut to";
  EXPECT_TRUE(nearlyEqual(cameraPosition(), {0, 5, -10}));

  boss.object().setActive(true);
  character.object().setActive(false);
  frames(1);
  EXPECT_EQ(brain.liveRig(), &boss);
  EXPECT_TRUE(brain.isBlending());
  EXPECT_TRUE(nearlyEqual(cameraPosition(), {0, 5, -10})) << "the blend starts where the camera is";

  struct Step {
    int frames;         // further frames run
    float eased;        // share of the way
    float yaw;          // degrees
  };
  const Step steps[] = {
      {30, 0.15625f, 14.0625f},  // 0.5 s: a quarter of the time, 3/16 - 2/64 of the way
      {30, 0.5f, 45.f},          // 1 s: half way
      {30, 0.84375f, 75.9375f},  // 1.5 s
  };
  for (const Step& s : steps) {
    frames(s.frames);
    Vec3 expected = lerp(Vec3{0, 5, -10}, Vec3{20, 5, 30}, s.eased);
    EXPECT_TRUE(nearlyEqual(cameraPosition(), expected, 2e-3f))
        << "at " << brain.blendProgress() << ": " << cameraPosition().x << ", " << cameraPosition().z;
    // Slerp between yaw 0 and yaw 90 is a yaw of the same share.
    EXPECT_NEAR(cameraYaw(), s.yaw, 0.05f);
  }
  frames(30);
  EXPECT_FALSE(brain.isBlending());
  EXPECT_TRUE(nearlyEqual(cameraPosition(), {20, 5, 30}));
  EXPECT_NEAR(cameraYaw(), 90.f, 0.01f);
}

TEST_F(CameraRigTest, TheBlendCurveAndTimeAreAuthored) {
  struct Case {
    BlendCurve curve;
    float seconds;
    int framesAfterStart;
    float share;  // of the way from A to B
  };
  const Case cases[] = {
      {BlendCurve::Linear, 1.f, 15, 0.25f},
      {BlendCurve::Linear, 1.f, 45, 0.75f},
      {BlendCurve::EaseInOut, 0.5f, 15, 0.5f},
      {BlendCurve::Cut, 2.f, 0, 1.f},
      {BlendCurve::EaseInOut, 0.f, 0, 1.f},  // no time: a cut
  };
  for (const Case& c : cases) {
    CameraBrain& brain = makeBrain();
    brain.blendCurve = c.curve;
    brain.defaultBlend = c.seconds;
    FollowRig& a = makeRig("A", {0, 0, 0}, {0, 0, 0});
    FollowRig& b = makeRig("B", {10, 0, 0}, {0, 0, 0});
    b.object().setActive(false);
    frames(1);
    a.object().setActive(false);
    b.object().setActive(true);
    frames(1 + c.framesAfterStart);
    EXPECT_NEAR(brain.transform().position().x, 10.f * c.share, 2e-3f)
        << "curve " << static_cast<int>(c.curve) << " over " << c.seconds << " s";
    for (Object* o : {&brain.object(), &a.object(), &b.object()}) engine.destroy(*o);
    frames(1);
  }
}

TEST_F(CameraRigTest, HighestPriorityWinsAndATieGoesToTheRigActivatedLast) {
  CameraBrain& brain = makeBrain();
  brain.blendCurve = BlendCurve::Cut;
  FollowRig& low = makeRig("Low", {1, 0, 0}, {0, 0, 0}, 5);
  FollowRig& high = makeRig("High", {2, 0, 0}, {0, 0, 0}, 20);
  FollowRig& peer = makeRig("Peer", {3, 0, 0}, {0, 0, 0}, 20);
  frames(1);
  EXPECT_EQ(brain.liveRig(), &high) << "High and Peer tie; both became active together, High is found first";

  peer.object().setActive(false);
  frames(1);
  peer.object().setActive(true);
  frames(1);
  EXPECT_EQ(brain.liveRig(), &peer) << "Peer became active after High";
  EXPECT_TRUE(nearlyEqual(brain.transform().position(), {3, 0, 0}));

  high.setEnabled(false);
  peer.setEnabled(false);
  frames(1);
  EXPECT_EQ(brain.liveRig(), &low) << "a disabled rig is not a candidate";
  low.priority = -1;
  high.setEnabled(true);
  frames(1);
  EXPECT_EQ(brain.liveRig(), &high);

  // No rig at all: the camera stays where it was.
  for (FollowRig* r : {&low, &high, &peer}) r->object().setActive(false);
  frames(1);
  EXPECT_EQ(brain.liveRig(), nullptr);
  EXPECT_TRUE(nearlyEqual(brain.transform().position(), {2, 0, 0}));
}

TEST_F(CameraRigTest, AChangeDuringABlendBlendsOnFromWhereTheCameraIs) {
  CameraBrain& brain = makeBrain();
  brain.blendCurve = BlendCurve::Linear;
  brain.defaultBlend = 1.f;
  FollowRig& a = makeRig("A", {0, 0, 0}, {0, 0, 0});
  FollowRig& b = makeRig("B", {10, 0, 0}, {0, 0, 0});
  FollowRig& c = makeRig("C", {0, 10, 0}, {0, 0, 0});
  b.object().setActive(false);
  c.object().setActive(false);
  frames(1);
  a.object().setActive(false);
  b.object().setActive(true);
  frames(31);  // half way to B
  EXPECT_NEAR(brain.transform().position().x, 5.f, 2e-3f);
  b.object().setActive(false);
  c.object().setActive(true);
  frames(1 + 30);
  // Half way from (5, 0, 0) to (0, 10, 0).
  EXPECT_TRUE(nearlyEqual(brain.transform().position(), {2.5f, 5.f, 0}, 2e-3f));
}

TEST_F(CameraRigTest, RigsFollowWithOffsetAndDampingAndTheCameraNeverLags) {
  // The brain is created before the target and the rig, so its late step comes first in
  // creation order: it must still see this frame's rig pose.
  CameraBrain& brain = makeBrain();
  Object& player = engine.createObject("Player");
  player.add<Runner>();
  FollowRig& rig = makeRig("Character Cam", {50, 50, 50}, {20, 0, 0});
  rig.setFollow(&player.transform());
  rig.offset = {0, 4, -8};
  rig.damping = {0, 0, 0};

  frames(1);
  EXPECT_TRUE(nearlyEqual(rig.transform().position(), player.transform().position() + Vec3{0, 4, -8}))
      << "the first step snaps to the target";
  for (int i = 0; i < 10; ++i) {
    frames(1);
    EXPECT_TRUE(nearlyEqual(brain.transform().position(), player.transform().position() + Vec3{0, 4, -8}));
  }
  EXPECT_NEAR(rig.transform().eulerAngles().x, 20.f, 1e-3f) << "without lookAt the rig keeps its rotation";

  // The offset in the target's axes turns with the target.
  rig.offsetInTargetSpace = true;
  player.transform().setEulerAngles({0, 90, 0});
  player.get<Runner>()->speed = 0;
  frames(1);
  EXPECT_TRUE(nearlyEqual(rig.transform().position(), player.transform().position() + Vec3{-8, 4, 0}));

  // lookAt turns the rig to face its target.
  rig.setLookAt(&player.transform());
  frames(1);
  Vec3 toward = (player.transform().position() - rig.transform().position()).normalized();
  EXPECT_TRUE(nearlyEqual(rig.transform().forward(), toward));
  EXPECT_TRUE(nearlyEqual(brain.transform().forward(), toward));
}

// Damping closes 99% of the gap in the damping time, whatever the frame rate.
TEST_F(CameraRigTest, DampingIsTheTimeToClose99PercentAtAnyFrameRate) {
  for (double frameSeconds : {1.0 / 30, 1.0 / 60, 1.0 / 120}) {
    CameraBrain& brain = makeBrain();
    Object& target = engine.createObject("Target");
    FollowRig& rig = makeRig("Rig", {0, 0, 0}, {0, 0, 0});
    rig.setFollow(&target.transform());
    rig.offset = {};
    rig.damping = {0.5f, 0.f, 2.f};
    engine.frame(frameSeconds);  // snaps to the target at the origin
    target.transform().setPosition({100, 100, 100});
    const int n = static_cast<int>(std::lround(0.5 / frameSeconds));
    for (int i = 0; i < n; ++i) engine.frame(frameSeconds);
    Vec3 p = rig.transform().position();
    EXPECT_NEAR(p.x, 99.f, 0.05f) << "1/" << std::lround(1 / frameSeconds) << " s frames";
    EXPECT_NEAR(p.y, 100.f, 1e-3f) << "no damping: there at once";
    // 2 s for 99%: after 0.5 s, 1 - 0.01^(1/4) of the way.
    EXPECT_NEAR(p.z, 100.f * (1.f - std::pow(0.01f, 0.25f)), 0.05f);
    for (Object* o : {&brain.object(), &target, &rig.object()}) engine.destroy(*o);
    engine.frame(frameSeconds);
  }
}

TEST_F(CameraRigTest, TwoBrainsStepASharedRigOncePerFrame) {
  makeBrain();
  CameraBrain& second = makeBrain();
  Object& target = engine.createObject("Target");
  FollowRig& rig = makeRig("Rig", {0, 0, 0}, {0, 0, 0});
  rig.setFollow(&target.transform());
  rig.offset = {};
  rig.damping = {1, 1, 1};
  frames(1);
  target.transform().setPosition({10, 0, 0});
  frames(60);  // 1 s: 99% of the way, not 99.99% as two steps a frame would give
  EXPECT_NEAR(rig.transform().position().x, 9.9f, 0.01f);
  EXPECT_NEAR(second.transform().position().x, 9.9f, 0.01f);
}

}  // namespace
