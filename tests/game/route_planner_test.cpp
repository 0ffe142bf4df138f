// The bot's route planner on small, hand-made tracks.
#include <gtest/gtest.h>

#include <cmath>

#include "game/bot/route_planner.h"

namespace {

using Game::Bot::PlanInput;
using Game::Bot::PlanItem;
using Game::Bot::planRoute;
using Kind = PlanItem::Kind;

// Takes a centre and turns it into edges. The depth is always 1, half before z and half behind;
// only the width can be chosen.
PlanItem at(Kind kind, float x, float z, int number = 0, float halfWidth = 0.5f) {
  return {kind, x - halfWidth, x + halfWidth, z - 0.5f, z + 0.5f, number};
}

// Sets only the number and the items; place and speeds keep the defaults of PlanInput unless a
// test changes them.
PlanInput track(int hp, std::vector<PlanItem> items) {
  PlanInput in;
  in.hp = hp;
  in.items = std::move(items);
  return in;
}

TEST(RoutePlanner, PicksTheLaneThatPaysAndAvoidsTheOnesThatKill) {
  struct Case {
    const char* what;
    PlanInput input;
    // An upper end above 10 marks a case where either side will do, and the size of the target is
    // then compared without its sign.
    float lo, hi;  // where the target must lie
    int finalHp;
  };
  // The numbers follow the game's rules: a glove adds 1, and a beaten enemy adds its own number.
  // In the last case 5 + 1 = 6 beats the 5 and ends at 11, while taking the enemy of 1 on the
  // right would end at 7 at best.
  const Case cases[] = {
      {"a glove on the left", track(1, {at(Kind::Glove, -2, 10)}), -2.4f, -1.6f, 2},
      {"a saw ahead: anywhere clear of it", track(5, {at(Kind::Hazard, 0, 10)}), 1.15f, 99.f, 5},
      {"a weaker enemy right, a stronger left", track(5, {at(Kind::Enemy, -2, 10, 9), at(Kind::Enemy, 2, 10, 4)}), 1.6f, 2.4f, 9},
      {"an equal enemy counts as stronger", track(5, {at(Kind::Enemy, 0, 10, 5), at(Kind::Glove, 2, 10)}), 1.6f, 2.4f, 6},
      {"a glove first makes the later enemy beatable",
       track(5, {at(Kind::Glove, -2, 10), at(Kind::Enemy, -2, 25, 5), at(Kind::Enemy, 2, 25, 1)}), -2.4f, -1.6f, 11},
  };
  for (const Case& c : cases) {
    const auto plan = planRoute(c.input);
    // "Anywhere clear" cases accept either side.
    const float x = c.hi > 10.f ? std::fabs(plan.targetX) : plan.targetX;
    EXPECT_GE(x, c.lo) << c.what;
    EXPECT_LE(x, c.hi) << c.what;
    EXPECT_TRUE(plan.survives) << c.what;
    EXPECT_EQ(plan.finalHp, c.finalHp) << c.what;
  }
}

TEST(RoutePlanner, AWideHazardLeavesOnlyTheEdges) {
  // A swing covering -2 .. 2 across.
  PlanInput in = track(3, {{Kind::Hazard, -2.f, 2.f, 9.5f, 10.5f, 0}});
  const auto plan = planRoute(in);
  EXPECT_TRUE(plan.survives);
  // The hazard ends at 2, so the target must keep at least 0.5 clear of it.
  EXPECT_GE(std::fabs(plan.targetX), 2.5f);
}

TEST(RoutePlanner, WhatCannotBeReachedInTimeIsNotPlannedFor) {
  // A glove far to the side, very close: it cannot be reached, so the plan stays put.
  PlanInput in = track(3, {at(Kind::Glove, 2.5f, 1.3f)});
  // The glove's near edge is at 2, some 4.5 units away: 0.9 s at a sideways speed of 5. The
  // unchanged 3 shows that the glove was not counted.
  in.x = -2.5f;
  in.lateralSpeed = 5.f;
  const auto plan = planRoute(in);
  EXPECT_LT(plan.targetX, -1.5f);
  EXPECT_EQ(plan.finalHp, 3);
}

TEST(RoutePlanner, WithNoWayThroughItStillSteersAndSaysSo) {
  PlanInput in = track(1, {{Kind::Hazard, -4.f, 4.f, 9.5f, 10.5f, 0}});
  const auto plan = planRoute(in);
  EXPECT_FALSE(plan.survives);
}

TEST(RoutePlanner, ItemsBehindThePlayerAreIgnored) {
  PlanInput in = track(3, {at(Kind::Hazard, 0, 2), at(Kind::Glove, 1, 20)});
  // The hazard ends at 2.5, behind the player at 5, so just the glove's row is left to plan for.
  in.z = 5.f;
  const auto plan = planRoute(in);
  ASSERT_EQ(plan.rows.size(), 1u);
  EXPECT_NEAR(plan.targetX, 1.f, 0.45f);
}

}  // namespace
