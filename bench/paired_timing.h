// Times two implementations of the same work alternately, once each per benchmark iteration,
// and reports both times and the ratio ours / theirs (below 1: ours is faster). Alternating in
// one process makes drift in machine load fall on both sides alike.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>

namespace benchpair {

template <class Ours, class Theirs>
void compare(benchmark::State& state, Ours&& ours, Theirs&& theirs, std::size_t bytesPerRun = 0) {
  using Clock = std::chrono::steady_clock;
  constexpr double kMiB = 1 << 20;
  double oursSeconds = 0, theirsSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ours();
    const auto t1 = Clock::now();
    theirs();
    const auto t2 = Clock::now();
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    theirsSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_us"] = oursSeconds / n * 1e6;
  state.counters["theirs_us"] = theirsSeconds / n * 1e6;
  state.counters["ratio"] = oursSeconds / theirsSeconds;
  if (bytesPerRun > 0) {
    state.counters["ours_MiB/s"] = static_cast<double>(bytesPerRun) * n / oursSeconds / kMiB;
    state.counters["theirs_MiB/s"] = static_cast<double>(bytesPerRun) * n / theirsSeconds / kMiB;
  }
}

}  // namespace benchpair
