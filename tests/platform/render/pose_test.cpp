// Procedural poses: every character clip shows, each differently; loops join up; one-shot
// motions hold; interface clips pop and fade.
#include "platform/render/pose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/math/quat.h"

namespace engine::render {
namespace {

ClipTime at(float seconds, float length, bool looping) {
  ClipTime t;
  t.length = length;
  t.looping = looping;
  t.loops = looping ? static_cast<int>(seconds / length) : 0;
  t.seconds = looping ? std::fmod(seconds, length) : std::min(seconds, length);
  t.normalized = t.seconds / length;
  return t;
}

float distanceBetween(const BodyPose& a, const BodyPose& b) {
  Vec3 d1 = a.offset - b.offset, d2 = (a.eulerDegrees - b.eulerDegrees) * 0.02f, d3 = a.scale - b.scale;
  return d1.length() + d2.length() + d3.length() + std::fabs(a.punch - b.punch);
}

TEST(Pose, ClipNamesMatchWhateverTheCaseAndSeparators) {
  struct Case {
    const char* name;
    ClipKind kind;
  };
  const Case cases[] = {
      {"Idle", ClipKind::Idle},           {"run", ClipKind::Run},
      {"Attack Boss", ClipKind::AttackBoss}, {"attack_boss", ClipKind::AttackBoss},
      {"Prepare Attack", ClipKind::PrepareAttack}, {"prepare-attack", ClipKind::PrepareAttack},
      {"LvUp", ClipKind::LvUp},           {"DIE", ClipKind::Die},
      {"dance", ClipKind::None},          {"", ClipKind::None},
      {"attack boss!", ClipKind::None},
  };
  for (const Case& c : cases) EXPECT_EQ(clipKindFromName(c.name), c.kind) << c.name;
}

// Every trigger of a character must be visible: sampled through its first second, each
// clip moves the body away from the authored pose, and no two clips look the same.
TEST(Pose, EveryCharacterClipShowsAndDiffersFromTheOthers) {
  struct Clip {
    ClipKind kind;
    float length;
    bool looping;
  };
  const Clip clips[] = {
      {ClipKind::Idle, 1.6f, true},       {ClipKind::Walk, 0.9f, true},  {ClipKind::Run, 0.5f, true},
      {ClipKind::Jump, 0.8f, false},      {ClipKind::Attack, 0.4f, false}, {ClipKind::AttackBoss, 0.6f, true},
      {ClipKind::PrepareAttack, 0.8f, true}, {ClipKind::Die, 0.6f, false}, {ClipKind::Win, 0.7f, true},
  };
  std::vector<std::vector<BodyPose>> samples;
  for (const Clip& c : clips) {
    std::vector<BodyPose> s;
    float furthest = 0.f;
    for (int i = 1; i <= 12; ++i) {
      s.push_back(bodyPose(c.kind, at(0.08f * static_cast<float>(i), c.length, c.looping)));
      furthest = std::max(furthest, distanceBetween(s.back(), BodyPose{}));
    }
    EXPECT_GT(furthest, 0.05f) << "clip " << static_cast<int>(c.kind) << " hardly moves";
    samples.push_back(s);
  }
  for (std::size_t a = 0; a < samples.size(); ++a)
    for (std::size_t b = a + 1; b < samples.size(); ++b) {
      float apart = 0.f;
      for (std::size_t i = 0; i < samples[a].size(); ++i) apart += distanceBetween(samples[a][i], samples[b][i]);
      EXPECT_GT(apart, 0.1f) << "clips " << static_cast<int>(clips[a].kind) << " and " << static_cast<int>(clips[b].kind)
                             << " look alike";
    }
}

TEST(Pose, LoopingClipsJoinUpWhereTheLoopRestarts) {
  for (ClipKind kind : {ClipKind::Idle, ClipKind::Run, ClipKind::AttackBoss, ClipKind::Walk}) {
    // A loop length that is not a whole number of the motion's natural period.
    const float length = 0.73f;
    ClipTime end = at(length - 1e-4f, length, true);
    ClipTime start = at(length + 1e-4f, length, true);
    EXPECT_LT(distanceBetween(bodyPose(kind, end), bodyPose(kind, start)), 0.01f) << static_cast<int>(kind);
  }
}

TEST(Pose, TheFallHoldsOnTheGroundAndTheRunLeansForward) {
  BodyPose fallen = bodyPose(ClipKind::Die, at(0.6f, 0.6f, false));
  EXPECT_NEAR(fallen.eulerDegrees.x, -88.f, 0.5f);
  // A die clip authored as a loop does not fall again on every loop: it stays down.
  EXPECT_NEAR(bodyPose(ClipKind::Die, at(5.f, 0.6f, true)).eulerDegrees.x, -88.f, 0.5f);

  // The lean tips the top of the body towards +z, the way the runner runs.
  BodyPose run = bodyPose(ClipKind::Run, at(0.1f, 0.5f, true));
  Vec3 head = Quat::euler(run.eulerDegrees) * Vec3::up();
  EXPECT_GT(head.z, 0.1f);
  // The fall tips it backwards, on to its back.
  Vec3 lying = Quat::euler(fallen.eulerDegrees) * Vec3::up();
  EXPECT_LT(lying.z, -0.9f);
}

TEST(Pose, AttacksPunchForwardAndEndTheirPunch) {
  EXPECT_GT(bodyPose(ClipKind::Attack, at(0.17f, 0.4f, false)).punch, 0.8f);
  EXPECT_NEAR(bodyPose(ClipKind::Attack, at(0.4f, 0.4f, false)).punch, 0.f, 1e-4f);
  float strongest = 0.f;
  for (int i = 0; i < 30; ++i) strongest = std::max(strongest, bodyPose(ClipKind::AttackBoss, at(0.02f * i, 0.6f, true)).punch);
  EXPECT_GT(strongest, 1.f);
  EXPECT_EQ(bodyPose(ClipKind::Idle, at(0.3f, 1.6f, true)).punch, 0.f);
}

TEST(Pose, LevelUpPopsRisesAndEndsInvisible) {
  InterfacePose early = interfacePose(ClipKind::LvUp, at(0.15f, 1.f, false));
  EXPECT_GT(early.scale, 1.2f);
  EXPECT_FLOAT_EQ(early.alpha, 1.f);
  InterfacePose late = interfacePose(ClipKind::LvUp, at(0.8f, 1.f, false));
  EXPECT_GT(late.offset.y, early.offset.y);
  EXPECT_LT(late.alpha, 1.f);
  EXPECT_NEAR(interfacePose(ClipKind::LvUp, at(1.f, 1.f, false)).alpha, 0.f, 1e-5f);
  EXPECT_FLOAT_EQ(interfacePose(ClipKind::Hidden, at(0.f, 1.f, true)).alpha, 0.f);
  // Body clips leave canvas elements alone, and interface clips leave bodies alone.
  EXPECT_TRUE(interfacePose(ClipKind::Run, at(0.2f, 0.5f, true)).isIdentity());
  EXPECT_TRUE(bodyPose(ClipKind::LvUp, at(0.2f, 1.f, false)).isIdentity());
  EXPECT_TRUE(bodyPose(ClipKind::None, at(0.2f, 1.f, false)).isIdentity());
}

}  // namespace
}  // namespace engine::render

namespace engine::render {
namespace {

// The draw step culls posed subtrees by these limits: a pose past them would let a character
// be culled while part of it is still on the screen.
TEST(Pose, NoBodyPoseGoesPastItsLimits) {
  const BodyPoseLimits limits = bodyPoseLimits();
  const ClipKind clips[] = {ClipKind::Idle, ClipKind::Walk, ClipKind::Run, ClipKind::Jump, ClipKind::Attack,
                            ClipKind::AttackBoss, ClipKind::PrepareAttack, ClipKind::Die, ClipKind::Win};
  for (ClipKind clip : clips)
    for (float length : {0.05f, 0.4f, 1.f, 2.3f})
      for (bool looping : {false, true})
        for (int step = 0; step <= 600; ++step) {
          const BodyPose p = bodyPose(clip, at(static_cast<float>(step) * 0.01f, length, looping));
          const float largestScale = std::max({std::fabs(p.scale.x), std::fabs(p.scale.y), std::fabs(p.scale.z)});
          ASSERT_LE(p.offset.length(), limits.offset) << static_cast<int>(clip) << " at step " << step;
          ASSERT_LE(largestScale, limits.scale) << static_cast<int>(clip) << " at step " << step;
          ASSERT_LE(std::fabs(p.punch), limits.punch) << static_cast<int>(clip) << " at step " << step;
        }
}

}  // namespace
}  // namespace engine::render
