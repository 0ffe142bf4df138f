// A physics step whose contacts begin and end frame after frame allocates nothing once its
// lists have grown: a rigid-body trigger and a solid body swing along a row of statics, every
// object with a component that hears the contacts. Allocations are counted by the benchmarks'
// replaced operator new (bench/level-scale/allocation_counter.h).
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "bench/level-scale/allocation_counter.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"

namespace {

using namespace engine;

int g_triggers = 0;
int g_collisions = 0;
std::size_t g_longestTag = 0;

class Hearer : public Component {
  ENGINE_COMPONENT(Hearer)
 public:
  void onTriggerEnter(Collider&) override { ++g_triggers; }
  void onCollisionEnter(const Collision& c) override {
    ++g_collisions;
    if (c.otherTag().size() > g_longestTag) g_longestTag = c.otherTag().size();
  }
};

TEST(SteadyPhysics, AStepWithContactsBeginningAndEndingAllocatesNothing) {
  log::setStderrEnabled(false);
  Engine engine;
  PhysicsWorld& world = installPhysics(engine);
  // A tag longer than a short string holds in place: the collision record must keep its room.
  const std::string longTag = "AStaticWithAVeryLongTagIndeed";
  for (int i = 0; i < 40; ++i) {
    Object& o = engine.createObject("Static" + std::to_string(i));
    o.setTag(longTag);
    o.transform().setPosition({0, 0, 2.f * static_cast<float>(i)});
    o.add<BoxCollider>().isTrigger = i % 2 == 0;
    o.add<Hearer>();
  }
  Object* movers[2] = {&engine.createObject("Runner"), &engine.createObject("Rammer")};
  for (Object* m : movers) {
    m->add<SphereCollider>().isTrigger = m == movers[0];
    m->add<Rigidbody>();
    m->add<Hearer>();
    m->add<Hearer>();
  }
  auto moveTo = [&](int frame) {
    const float t = static_cast<float>(frame) / 60.f;
    movers[0]->transform().setPosition({0, 0, 40.f + 40.f * std::sin(t)});
    movers[1]->transform().setPosition({0, 0, 40.f + 40.f * std::cos(t * 1.3f)});
  };
  // Warm up over a full swing, so every list has reached its working size.
  constexpr int kWarmUp = 800, kSteady = 1200;
  for (int f = 0; f < kWarmUp; ++f) {
    moveTo(f);
    engine.frame(1.0 / 60.0);
  }
  g_triggers = g_collisions = 0;
  std::size_t reported = 0;
  const std::uint64_t before = bench::allocationsSoFar();
  for (int f = kWarmUp; f < kWarmUp + kSteady; ++f) {
    moveTo(f);
    engine.frame(1.0 / 60.0);
    reported += world.lastStep().reported;
  }
  const std::uint64_t made = bench::allocationsSoFar() - before;
  EXPECT_GT(reported, 50u) << "contacts begin over and over";
  EXPECT_GT(g_triggers, 50);
  EXPECT_GT(g_collisions, 10);
  EXPECT_EQ(g_longestTag, longTag.size()) << "the solid pairs name the statics' tag";
  EXPECT_EQ(made, 0u) << "allocations in " << kSteady << " steady steps";
}

}  // namespace
