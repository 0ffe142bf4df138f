// A headless frame with many objects that each run a per-frame behaviour.
//
// The behaviour does what the game's movers do every frame (read the clock, write the
// transform), so the figure is the frame loop's own cost per object, not the work's.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace {

class Drifter : public engine::Component {
  ENGINE_COMPONENT(Drifter)
 public:
  void onUpdate() override {
    engine::Transform& t = transform();
    engine::Vec3 p = t.localPosition();
    p.x = static_cast<float>(engine().time().time * 0.5);
    t.setLocalPosition(p);
  }
};

void BM_HeadlessFrame(benchmark::State& state) {
  engine::log::setStderrEnabled(false);
  engine::Engine e;
  const int count = static_cast<int>(state.range(0));
  engine::Object& root = e.createObject("Track");
  for (int i = 0; i < count; ++i) {
    engine::Object& o = e.createObject("Item", root.transform());
    o.transform().setLocalPosition({0.f, 0.f, static_cast<float>(i)});
    o.add<Drifter>();
  }
  e.frame(1.0 / 60.0);  // the start step
  for (auto _ : state) e.frame(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["objects"] = count;
}
BENCHMARK(BM_HeadlessFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
