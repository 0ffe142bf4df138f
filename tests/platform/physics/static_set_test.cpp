// The static set on its own: members that leave (tombstones), rejoin under the same key, move
// and settle must leave queries finding exactly the overlapping live members, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "platform/physics/static_set.h"

using namespace engine;

namespace {

physics::Aabb box(float x, float z, float half = 0.5f) {
  physics::Aabb b;
  b.min = {x - half, -half, z - half};
  b.max = {x + half, half, z + half};
  return b;
}

ComponentId idFor(std::uint32_t collider) {
  ComponentId id;
  id.index = collider;
  id.generation = 1;
  return id;
}

// What a query must find: every live member overlapping, by collider (order checked apart).
std::vector<std::uint32_t> found(const StaticSet& set, const physics::Aabb& query) {
  std::vector<std::uint32_t> out;
  set.forEachOverlapping(query, [&](const StaticSet::Member& m) { out.push_back(m.collider); });
  return out;
}

std::vector<std::uint32_t> expected(const std::map<std::uint32_t, physics::Aabb>& live, const physics::Aabb& query) {
  std::vector<std::uint32_t> out;
  for (const auto& [collider, bounds] : live)
    if (bounds.overlaps(query)) out.push_back(collider);
  return out;
}

TEST(StaticSetTest, LeavingMembersAreNeverFoundAndTheRestAlwaysAre) {
  StaticSet set;
  std::map<std::uint32_t, physics::Aabb> live;
  std::map<std::uint32_t, std::uint32_t> serialOf;
  set.beginRefill();
  for (std::uint32_t c = 0; c < 200; ++c) {
    live[c] = box(float(c % 5), float(c) * 0.7f);
    serialOf[c] = c + 1;
    set.place(c, c + 1, idFor(c), live[c]);
  }
  set.endRefill();

  std::mt19937 rng(7);
  std::uint64_t step = 1;
  for (int round = 0; round < 3000; ++round, ++step) {
    const std::uint32_t c = rng() % 200;
    switch (rng() % 4) {
      case 0:  // leave
        set.leave(c);
        live.erase(c);
        break;
      case 1:  // (re)join under the serial it had: the same key as its tombstone
        if (!set.contains(c)) {
          live[c] = box(float(c % 5), float(c) * 0.7f);
          set.place(c, serialOf[c], idFor(c), live[c]);
        }
        break;
      default:  // move, sometimes in steps running (into the moving members)
        if (set.contains(c)) {
          live[c] = box(float(rng() % 5), float(rng() % 140));
          set.update(c, live[c], step);
        }
        break;
    }
    set.prepare(step);
    ASSERT_EQ(set.size(), live.size()) << "round " << round;
    const physics::Aabb query = box(float(rng() % 5), float(rng() % 140), 3.f);
    std::vector<std::uint32_t> got = found(set, query);
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got, expected(live, query)) << "round " << round;
  }
}

TEST(StaticSetTest, ALevelTornDownMemberByMemberEndsEmptyAndFindsNothing) {
  StaticSet set;
  set.beginRefill();
  const std::uint32_t n = 20000;
  for (std::uint32_t c = 0; c < n; ++c) set.place(c, c + 1, idFor(c), box(0.f, float(c)));
  set.endRefill();
  for (std::uint32_t c = 0; c < n; c += 2) set.leave(c);
  EXPECT_EQ(set.size(), n / 2);
  // The odd ones stay found in the order of their key.
  std::vector<std::uint32_t> got = found(set, box(0.f, 100.f, 1.2f));
  EXPECT_EQ(got, (std::vector<std::uint32_t>{99, 101}));
  for (std::uint32_t c = 1; c < n; c += 2) set.leave(c);
  EXPECT_EQ(set.size(), 0u);
  EXPECT_TRUE(found(set, box(0.f, 100.f, 1e6f)).empty());
}

}  // namespace
