#include "platform/physics/broadphase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>

using namespace engine;
using namespace engine::physics;

namespace {

using PairSet = std::set<std::pair<std::uint32_t, std::uint32_t>>;

PairSet bruteForce(const std::vector<SweepAndPrune::Proxy>& proxies) {
  PairSet out;
  for (std::uint32_t i = 0; i < proxies.size(); ++i)
    for (std::uint32_t j = i + 1; j < proxies.size(); ++j)
      if (proxies[i].active && proxies[j].active && proxies[i].bounds.overlaps(proxies[j].bounds))
        out.insert({proxies[i].key, proxies[j].key});
  return out;
}

PairSet swept(const SweepAndPrune& sap, const std::vector<SweepAndPrune::Proxy>& proxies, int* reports) {
  PairSet out;
  *reports = 0;
  sap.forEachOverlap([&](std::uint32_t i, std::uint32_t j) {
    ++*reports;
    std::uint32_t a = proxies[i].key, b = proxies[j].key;
    out.insert({std::min(a, b), std::max(a, b)});
  });
  return out;
}

Aabb cube(Vec3 c, float half) { return {c - Vec3{half, half, half}, c + Vec3{half, half, half}}; }

// Frames of a changing world: proxies move, join, leave, switch off, and the whole cloud turns
// from lying along z to lying along x, which makes the sweep change axis. Every frame the
// sweep must find exactly the pairs that testing all pairs finds, each once.
TEST(SweepAndPrune, FindsTheSamePairsAsTestingAllPairsWhileTheWorldChanges) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> across(-3.f, 3.f), along(0.f, 200.f), size(0.2f, 2.f);
  struct Body {
    std::uint32_t key;
    Vec3 position;
    float half;
    bool active = true;
  };
  std::vector<Body> bodies;
  std::uint32_t nextKey = 1;
  for (int i = 0; i < 300; ++i) bodies.push_back({nextKey++, {across(rng), across(rng), along(rng)}, size(rng)});

  SweepAndPrune sap;
  bool sawAxisChange = false;
  int firstAxis = -1;
  for (int frame = 0; frame < 60; ++frame) {
    for (Body& b : bodies) b.position.z += across(rng) * 0.1f;
    // Some leave, some join (with higher keys), some switch off for a while.
    if (frame % 5 == 0) bodies.erase(bodies.begin() + (frame * 7) % bodies.size());
    if (frame % 3 == 0) bodies.push_back({nextKey++, {across(rng), across(rng), along(rng)}, size(rng)});
    bodies[(frame * 13) % bodies.size()].active = frame % 2 == 0;
    if (frame == 30)
      for (Body& b : bodies) std::swap(b.position.x, b.position.z);  // the track now runs along x

    std::vector<SweepAndPrune::Proxy> proxies;
    for (const Body& b : bodies) proxies.push_back({b.key, cube(b.position, b.half), b.active});
    sap.update(proxies);
    if (firstAxis < 0) firstAxis = sap.axis();
    if (sap.axis() != firstAxis) sawAxisChange = true;

    int reports = 0;
    PairSet found = swept(sap, proxies, &reports);
    ASSERT_EQ(found, bruteForce(proxies)) << "frame " << frame;
    ASSERT_EQ(static_cast<std::size_t>(reports), found.size()) << "a pair was reported twice in frame " << frame;
  }
  EXPECT_EQ(firstAxis, 2);
  EXPECT_TRUE(sawAxisChange);
  EXPECT_EQ(sap.axis(), 0);
}

}  // namespace
