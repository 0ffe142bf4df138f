// The floor: a minimal data-oriented program doing the work a frame of the generated level
// cannot do without, so that the game's figures in bench/level-scale can be read against it.
//
//   bench_floor [--items N[,N...]] [--frames F]     (defaults: 100,1000,10000,100000 and 3000)
//
// The level of bench/level-scale/generated_level.h, held as arrays sorted by z (one array per
// field). Each frame at the fixed 1/60 s step:
//   - the player runs on at 10 units a second, its x following the benchmark's finger
//     (3.375 sin(2πt / 4), clamped to ±3);
//   - the movers in sight (the saws within the 40 units ahead and 5 behind the player, found by
//     two cursors that only move forward) turn;
//   - the items within reach of the player (two more cursors) are tested for contact, box against
//     box; a touched enemy fights (the larger number wins and takes the other's), a glove adds
//     one, a coin is counted, a saw takes one; a touched item is gone;
//   - the player's label is written only when its number changes.
// It draws nothing and keeps no scene; it is what "the frame's necessary work" means in the
// figures, not a design to copy. Per N it prints the median and 95th percentile in µs per
// frame over frames 1..F and the run's counters, so that a change to the level is seen here.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../level-scale/generated_level.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr float kSpeed = 10.f;
constexpr float kSightAhead = 40.f, kSightBehind = 5.f;
constexpr float kReach = 1.f;       // half the depth within which a contact is tested
constexpr float kHalfItem = 0.5f;   // an item's half extent, x and z
constexpr float kHalfPlayer = 0.4f;
constexpr float kTurn = 6.f;        // a saw's turn, radians a second

struct Level {
  std::vector<float> x, z, angle;
  std::vector<std::uint8_t> kind, gone;
  std::vector<int> number;
};

Level layOut(int items) {
  Level level;
  for (auto* v : {&level.x, &level.z, &level.angle}) v->reserve(items);
  for (int i = 0; i < items; ++i) {
    const bench::GeneratedItem item = bench::generatedItem(i, items);
    level.x.push_back(static_cast<float>(item.x));
    level.z.push_back(static_cast<float>(item.z));
    level.angle.push_back(0.f);
    level.kind.push_back(static_cast<std::uint8_t>(item.kind));
    level.gone.push_back(0);
    level.number.push_back(static_cast<int>(item.number));
  }
  return level;  // z grows with i: already sorted
}

struct Run {
  int number = 10, beaten = 0, lost = 0, gloves = 0, coins = 0, saws = 0, labels = 0;
  char label[16] = {};
};

struct Cursor {
  std::size_t at = 0;
  // Moves on past every item whose z is below `z`.
  void advance(const std::vector<float>& zs, float z) {
    while (at < zs.size() && zs[at] < z) ++at;
  }
};

void touch(Level& level, std::size_t i, Run& run) {
  level.gone[i] = 1;
  switch (level.kind[i]) {
    case 0:
      if (run.number > level.number[i]) {
        run.number += level.number[i];
        ++run.beaten;
      } else {
        ++run.lost;
      }
      break;
    case 1: ++run.number, ++run.gloves; break;
    case 2: ++run.coins; break;
    default: run.number = std::max(1, run.number - 1), ++run.saws; break;
  }
}

double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

void play(int items, int frames) {
  Level level = layOut(items);
  Run run;
  Cursor sightFrom, sightTo, reachFrom, reachTo;
  int shown = -1;
  std::vector<double> us;
  us.reserve(static_cast<std::size_t>(frames));
  float playerZ = 10.f;
  for (int f = 1; f <= frames; ++f) {
    const auto t0 = std::chrono::steady_clock::now();
    const double t = f * kStep;
    playerZ += kSpeed * static_cast<float>(kStep);
    const float playerX = std::clamp(static_cast<float>(3.375 * std::sin(2.0 * 3.14159265358979 * t / 4.0)), -3.f, 3.f);

    sightFrom.advance(level.z, playerZ - kSightBehind);
    sightTo.advance(level.z, playerZ + kSightAhead);
    for (std::size_t i = sightFrom.at; i < sightTo.at; ++i)
      if (level.kind[i] == 3) level.angle[i] += kTurn * static_cast<float>(kStep);

    reachFrom.advance(level.z, playerZ - kReach);
    reachTo.advance(level.z, playerZ + kReach);
    for (std::size_t i = reachFrom.at; i < reachTo.at; ++i)
      if (!level.gone[i] && std::fabs(level.x[i] - playerX) < kHalfItem + kHalfPlayer &&
          std::fabs(level.z[i] - playerZ) < kHalfItem + kHalfPlayer)
        touch(level, i, run);

    if (run.number != shown) {
      shown = run.number;
      std::snprintf(run.label, sizeof run.label, "%d", shown);
      ++run.labels;
    }
    const auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  // The angles are summed so that the compiler cannot drop the movers' work.
  double turned = 0;
  for (float a : level.angle) turned += a;
  std::printf("%7d %10.3f %9.3f | %6s %6d %6d %6d %6d %6d %6d %10.1f\n", items, quantile(us, 0.5), quantile(us, 0.95),
              run.label, run.beaten, run.lost, run.gloves, run.coins, run.saws, run.labels, turned);
}


}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes{100, 1000, 10000, 100000};
  int frames = 3000;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--items" && i + 1 < argc && bench::parseItemCounts(argv[i + 1], 10000000, &sizes)) {
      ++i;
    } else if (a == "--frames" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
      frames = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: bench_floor [--items N[,N...]] [--frames F]\n");
      return 2;
    }
  }
  std::printf("%7s %10s %9s | %6s %6s %6s %6s %6s %6s %6s %10s\n", "items", "median us", "p95 us", "number", "beaten",
              "lost", "gloves", "coins", "saws", "labels", "turned");
  for (int n : sizes) play(n, frames);
  return 0;
}
