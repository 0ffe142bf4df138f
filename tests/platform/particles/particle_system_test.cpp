// Particle systems: emission, lifetime, play/stop, values over life, determinism, game time.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/particles/particle_system.h"

using namespace engine;
using namespace engine::particles;

namespace {

// Supplies an engine and a way to build a configured particle system. Most tests step the system
// directly with simulate, so the step sizes are exact and no frame loop is involved.
class ParticleTest : public ::testing::Test {
 protected:
  ParticleSystem& make(const std::function<void(ParticleSystem&)>& configure = {}) {
    Object& o = engine.createObject("FX");
    // The object is inactive while configure runs, so settings read at creation, such as
    // playOnAwake, are already in place when it is activated.
    o.setActive(false);  // authored values first, then creation, as content does
    ParticleSystem& p = o.add<ParticleSystem>();
    if (configure) configure(p);
    o.setActive(true);
    return p;
  }
  Engine engine;
};

TEST_F(ParticleTest, PlayEmitsTheBurstAndThenTheRate) {
  ParticleSystem& p = make([](ParticleSystem& s) {
    s.rate = 10.f;
    s.burst = 3;
    s.lifetime = 5.f;
  });
  EXPECT_FALSE(p.isPlaying());
  // Time given to a system that has not been played emits nothing.
  p.simulate(1.f);
  EXPECT_TRUE(p.particles().empty());
  p.play();
  EXPECT_TRUE(p.isPlaying());
  // The burst appears inside play itself, before any time has been simulated.
  EXPECT_EQ(p.particles().size(), 3u);
  // Starting from 3, the running totals are 5.5, 8, 10.5 and 13, of which the whole particles are
  // alive. Dropping the fraction at each step would give 5, 7, 9 and 11.
  const std::size_t expected[] = {5, 8, 10, 13};  // 2.5 a step: the fractions carry over
  for (std::size_t n : expected) {
    p.simulate(0.25f);
    EXPECT_EQ(p.particles().size(), n);
  }
  p.play();  // already playing: no second burst, no restart
  EXPECT_EQ(p.particles().size(), 13u);
  EXPECT_FLOAT_EQ(p.playTime(), 1.f);
}

TEST_F(ParticleTest, AliveParticlesAreCappedAtTheMaximum) {
  ParticleSystem& p = make([](ParticleSystem& s) {
    s.rate = 1000.f;
    s.maxParticles = 7;
    s.burst = 20;
  });
  p.play();
  EXPECT_EQ(p.particles().size(), 7u);
  p.simulate(0.1f);
  // At this rate the step is due 100 more particles, but the cap leaves room for none.
  EXPECT_EQ(p.particles().size(), 7u);
}

TEST_F(ParticleTest, StopEndsTheEmissionAndTheParticlesRunOut) {
  ParticleSystem& p = make([](ParticleSystem& s) {
    s.rate = 4.f;
    s.lifetime = 1.f;
  });
  p.play();
  p.simulate(0.5f);  // two particles, age 0
  ASSERT_EQ(p.particles().size(), 2u);
  p.stop();
  EXPECT_FALSE(p.isPlaying());
  EXPECT_TRUE(p.isAlive());
  p.simulate(0.5f);
  EXPECT_EQ(p.particles().size(), 2u);  // none new, the old ones at half their life
  // This step brings the particles to age 1, equal to their lifetime, and that already removes
  // them.
  p.simulate(0.5f);
  EXPECT_TRUE(p.particles().empty());
  EXPECT_FALSE(p.isAlive());

  p.play();
  p.simulate(0.5f);
  EXPECT_EQ(p.particles().size(), 2u);
  p.clear();
  EXPECT_TRUE(p.particles().empty());
  // isAlive is true while the system is emitting or has particles left, so an empty list alone
  // does not make it false.
  EXPECT_TRUE(p.isAlive());  // still emitting
}

TEST_F(ParticleTest, ANonLoopingSystemEmitsForItsDurationOnly) {
  ParticleSystem& p = make([](ParticleSystem& s) {
    s.rate = 10.f;
    s.looping = false;
    s.duration = 0.5f;
    s.lifetime = 10.f;
  });
  p.play();
  p.simulate(0.4f);
  EXPECT_TRUE(p.isPlaying());
  p.simulate(0.4f);  // only 0.1 s of this step is within the duration
  EXPECT_FALSE(p.isPlaying());
  // The first step gives 4 particles and the 0.1 s left of the duration gives 1 more. The 10 s
  // lifetime keeps them all alive for the count.
  EXPECT_EQ(p.particles().size(), 5u);
  p.simulate(1.f);
  EXPECT_EQ(p.particles().size(), 5u);
}

TEST_F(ParticleTest, ParticlesFlyFromTheEmitterAndChangeOverTheirLife) {
  ParticleSystem& p = make([](ParticleSystem& s) {
    s.burst = 1;
    s.rate = 0.f;
    s.speed = 2.f;
    s.spread = 0.f;
    s.direction = {0, 0, 1};
    s.lifetime = 2.f;
    s.startSize = 1.f;
    s.endSize = 0.f;
    s.startColor = {1, 0, 0, 1};
    s.endColor = {0, 0, 1, 0};
  });
  p.transform().setPosition({1, 2, 3});
  p.transform().setEulerAngles({0, 90, 0});  // local forward turns to world +x
  // The emitter is placed before play, because the burst takes its position and direction at that
  // moment.
  p.play();
  p.simulate(1.f);
  ASSERT_EQ(p.particles().size(), 1u);
  const Particle& q = p.particles()[0];
  // One second at speed 2 along world +x moves the particle from (1, 2, 3) to (3, 2, 3). It is
  // then halfway through its 2 s life, so size and the changing colour channels are all 0.5.
  EXPECT_TRUE(nearlyEqual(q.position, {3, 2, 3}, 1e-4f));
  EXPECT_NEAR(q.size, 0.5f, 1e-6f);
  EXPECT_NEAR(q.color.r, 0.5f, 1e-6f);
  EXPECT_NEAR(q.color.b, 0.5f, 1e-6f);
  EXPECT_NEAR(q.color.a, 0.5f, 1e-6f);

  p.transform().setPosition({100, 0, 0});  // the particle stays in the world
  p.simulate(0.5f);
  EXPECT_TRUE(nearlyEqual(p.particles()[0].position, {4, 2, 3}, 1e-4f));
}

TEST_F(ParticleTest, GravityPullsDownTheWorldsY) {
  ParticleSystem& p = make([](ParticleSystem& s) {
    s.burst = 1;
    s.rate = 0.f;
    s.speed = 0.f;
    s.gravity = 10.f;
    s.lifetime = 5.f;
  });
  p.play();
  p.simulate(0.5f);
  p.simulate(0.5f);
  EXPECT_NEAR(p.particles()[0].velocity.y, -10.f, 1e-5f);
  // Velocity is updated before position: the first step gives -5 and y = -2.5, the second -10 and
  // y = -2.5 - 5 = -7.5. The step size therefore matters; a single 1 s step would end at -10.
  EXPECT_NEAR(p.particles()[0].position.y, -7.5f, 1e-5f);  // semi-implicit steps of 0.5 s
}

TEST_F(ParticleTest, DirectionsStayWithinTheSpreadAndVary) {
  ParticleSystem& p = make([](ParticleSystem& s) {
    s.burst = 200;
    // Set equal to the burst so that the cap cannot cut the sample short.
    s.maxParticles = 200;
    s.spread = 30.f;
    s.speed = 1.f;
    s.direction = {1, 0, 0};
  });
  p.play();
  float smallestCos = 1.f;
  // The smallest cosine belongs to the direction furthest from the axis, so one value is enough to
  // test the whole cone.
  for (const Particle& q : p.particles()) smallestCos = std::min(smallestCos, dot(q.velocity.normalized(), {1, 0, 0}));
  EXPECT_GE(smallestCos, std::cos(30.f * kDegToRad) - 1e-5f);
  EXPECT_LT(smallestCos, std::cos(20.f * kDegToRad));  // they use the cone, not one line
}

TEST(ParticleDeterminismTest, TheSameRunGivesTheSameParticlesAndLeavesTheGamesRandomAlone) {
  // Each run has its own engine, so nothing carries over from one to the next. It returns the
  // particle positions and the next number from the game's random generator.
  auto run = [](bool withEffect) {
    Engine engine;
    Object& o = engine.createObject("FX");
    ParticleSystem& p = o.add<ParticleSystem>();
    p.spread = 180.f;
    p.rate = 30.f;
    if (withEffect) p.play();
    for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60.0);
    std::vector<Vec3> positions;
    for (const Particle& q : p.particles()) positions.push_back(q.position);
    return std::make_pair(positions, engine.random()());
  };
  auto a = run(true), b = run(true), none = run(false);
  // Without this, two empty lists would compare equal and prove nothing.
  ASSERT_FALSE(a.first.empty());
  EXPECT_EQ(a.first, b.first);
  // Had the effect drawn from the game's generator, its next number would differ from that of the
  // run without the effect.
  EXPECT_EQ(a.second, none.second);  // effects draw from their own generator
}

TEST_F(ParticleTest, SimulationRunsInGameTimeAndPlayOnAwakePlaysAtCreation) {
  ParticleSystem& p = make([](ParticleSystem& s) {
    s.playOnAwake = true;
    s.rate = 60.f;
  });
  EXPECT_TRUE(p.isPlaying());
  engine.frame(0.5);
  const std::size_t count = p.particles().size();
  // Half a second at 60 a second gives 30 particles.
  EXPECT_EQ(count, 30u);
  // With the time scale at 0 a frame advances no game time, so neither the particles nor playTime
  // may change.
  engine.time().timeScale = 0.f;
  engine.frame(0.5);
  EXPECT_EQ(p.particles().size(), count);
  EXPECT_FLOAT_EQ(p.playTime(), 0.5f);
}

}  // namespace
