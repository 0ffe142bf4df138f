// Cost of one physics step as the number of colliders grows: 100, 1,000, 10,000.
//
// The world is laid out like a level: a track along +z whose length grows with the collider
// count, so the density stays that of a real level (about one collider every two units of
// track, spread over its 6-unit width). Almost all colliders are static (coins, gloves, enemies,
// walls); a player with a trigger and a rigid body runs along the track, and a few movers swing
// across it, so contacts begin and end every few frames. Each iteration moves them and runs the
// physics step; the broadphase alone is measured beside it.
//
// After the runs the program prints the cost at 10,000 over the cost at 1,000 for each. A
// sort-and-sweep that grows near-linearly gives about 10; the all-pairs reference, run on the
// same bounds, gives about 100. It exits with 1 when the physics step's ratio reaches 20.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"

using namespace engine;

namespace {

constexpr float kTrackHalfWidth = 3.f;
constexpr float kUnitsPerCollider = 2.f;

struct TrackScene {
  std::unique_ptr<Engine> engine;
  PhysicsWorld* world = nullptr;
  Object* player = nullptr;
  std::vector<Object*> movers;
  float trackLength = 0.f;
  int frame = 0;

  explicit TrackScene(int colliders) {
    log::setStderrEnabled(false);
    engine = std::make_unique<Engine>();
    world = &installPhysics(*engine);
    trackLength = colliders * kUnitsPerCollider;
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> across(-kTrackHalfWidth, kTrackHalfWidth), along(0.f, trackLength);

    player = &engine->createObject("Player");
    player->setTag("Player");
    player->add<BoxCollider>().isTrigger = true;
    player->add<Rigidbody>().isKinematic = true;
    const int moverCount = 4;
    for (int i = 0; i < moverCount; ++i) {
      Object& m = engine->createObject("Saw");
      m.setTag("Saw");
      m.transform().setPosition({0, 0.5f, trackLength * (i + 0.5f) / moverCount});
      m.add<SphereCollider>().radius = 0.8f;
      m.add<Rigidbody>().isKinematic = true;
      movers.push_back(&m);
    }
    for (int i = 1 + moverCount; i < colliders; ++i) {
      Object& o = engine->createObject("Static");
      o.transform().setPosition({across(rng), 0.5f, along(rng)});
      switch (i % 4) {
        case 0: o.add<BoxCollider>().size = {1.5f, 1.f, 0.3f}; break;              // wall
        case 1: o.add<SphereCollider>().isTrigger = true; break;                   // coin
        case 2: o.add<CapsuleCollider>(); break;                                   // enemy
        default: o.add<BoxCollider>().isTrigger = true; break;                     // glove
      }
    }
    engine->frame(1.0 / 60);  // settles the first sort
  }

  void step() {
    ++frame;
    // The player runs the track at 10 units per second and starts over at its end.
    const float z = std::fmod(frame * (10.f / 60.f), trackLength);
    player->transform().setPosition({kTrackHalfWidth * std::sin(frame * 0.05f), 0.5f, z});
    for (std::size_t i = 0; i < movers.size(); ++i) {
      Vec3 p = movers[i]->transform().position();
      p.x = kTrackHalfWidth * std::cos(frame * 0.1f + float(i));
      movers[i]->transform().setPosition(p);
    }
    world->physicsStep(*engine);
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  TrackScene scene(static_cast<int>(state.range(0)));
  std::size_t reported = 0, contacts = 0;
  for (auto _ : state) {
    scene.step();
    reported += scene.world->lastStep().reported;
    contacts += scene.world->lastStep().contacts;
  }
  state.counters["colliders"] = static_cast<double>(scene.world->lastStep().colliders);
  state.counters["contacts/step"] = benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kAvgIterations);
  state.counters["began/step"] = benchmark::Counter(static_cast<double>(reported), benchmark::Counter::kAvgIterations);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

std::vector<physics::SweepAndPrune::Proxy> trackProxies(int n) {
  std::mt19937 rng(42);
  const float length = n * kUnitsPerCollider;
  std::uniform_real_distribution<float> across(-kTrackHalfWidth, kTrackHalfWidth), along(0.f, length);
  std::vector<physics::SweepAndPrune::Proxy> proxies;
  for (int i = 0; i < n; ++i) {
    Vec3 c{across(rng), 0.5f, along(rng)};
    proxies.push_back({static_cast<std::uint32_t>(i + 1), {c - Vec3{0.5f, 0.5f, 0.5f}, c + Vec3{0.5f, 0.5f, 0.5f}}, true});
  }
  return proxies;
}

void BM_BroadphaseOnly(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const float length = n * kUnitsPerCollider;
  std::vector<physics::SweepAndPrune::Proxy> proxies = trackProxies(n);
  physics::SweepAndPrune sap;
  sap.update(proxies);
  int frame = 0;
  std::size_t pairs = 0;
  for (auto _ : state) {
    ++frame;
    // One body runs along the track; the rest stay.
    Vec3 c{0, 0.5f, std::fmod(frame * (10.f / 60.f), length)};
    proxies[0].bounds = {c - Vec3{0.5f, 0.5f, 0.5f}, c + Vec3{0.5f, 0.5f, 0.5f}};
    sap.update(proxies);
    sap.forEachOverlap([&](std::uint32_t, std::uint32_t) { ++pairs; });
  }
  benchmark::DoNotOptimize(pairs);
  state.SetComplexityN(n);
}
BENCHMARK(BM_BroadphaseOnly)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

// The reference: every pair's bounds tested, on the same proxies.
void BM_AllPairsReference(benchmark::State& state) {
  const std::vector<physics::SweepAndPrune::Proxy> proxies = trackProxies(static_cast<int>(state.range(0)));
  std::size_t pairs = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < proxies.size(); ++i)
      for (std::size_t j = i + 1; j < proxies.size(); ++j) pairs += proxies[i].bounds.overlaps(proxies[j].bounds);
    benchmark::DoNotOptimize(pairs);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AllPairsReference)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

// Remembers each run's time per iteration, to print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration) perIteration_[r.run_name.str()] = r.GetAdjustedRealTime();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") medians_[r.run_name.str()] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // With --benchmark_repetitions the median of the repetitions, else the one run.
  const std::map<std::string, double>& times() const { return medians_.empty() ? perIteration_ : medians_; }

 private:
  std::map<std::string, double> perIteration_;
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  bool over = false;
  for (const char* name : {"BM_PhysicsStep", "BM_BroadphaseOnly", "BM_AllPairsReference"}) {
    const auto& times = reporter.times();
    auto small = times.find(std::string(name) + "/1000");
    auto large = times.find(std::string(name) + "/10000");
    if (small == times.end() || large == times.end()) continue;
    const double ratio = large->second / small->second;
    std::printf("%s: cost at 10000 colliders / cost at 1000 = %.2f%s\n", name, ratio,
                std::string(name) == "BM_PhysicsStep" ? " (limit 20)" : "");
    if (std::string(name) == "BM_PhysicsStep" && ratio >= 20.0) over = true;
  }
  return over ? 1 : 0;
}
