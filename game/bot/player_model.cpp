#include "game/bot/player_model.h"

#include <algorithm>
#include <cmath>

#include "game/bot/route_planner.h"

namespace Game::Bot {

using Game::Scripts::Level::LevelData;
using Game::Scripts::Level::LevelItem;

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr float kSpeed = 10.f;
constexpr float kHalf = 0.5f;          // the runner's collider, 1 x 1
constexpr float kStartDelay = 0.5f;    // the track's movers run from the scene's start, before the press
constexpr int kPlanEvery = 6;          // frames between two looks ahead
constexpr int kExactDigitsBelow = 1000;
constexpr float kLookAhead = 60.f;     // what a person takes in ahead, in units
constexpr float kMaxHalfDepth = 0.5f;  // the deepest item's half depth

class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(0x9E3779B97F4A7C15ull * (seed + 1ull)) {}
  // -1 to 1 in steps of a thousandth.
  float unit() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<float>(static_cast<int>(state_ % 2001ull) - 1000) / 1000.f;
  }

 private:
  std::uint64_t state_;
};

struct Body {
  const LevelItem* item;
  float halfX, halfZ;
  bool gone = false;
  float perceived = 0.f;  // an enemy's number as the model reads it
};

float halfWidthOf(const LevelItem& i) {
  switch (i.kind) {
    case LevelItem::Kind::Enemy: return 0.5f;
    case LevelItem::Kind::Glove: return 0.45f;
    case LevelItem::Kind::SpinSaw: return 0.85f;
    case LevelItem::Kind::Coin: return 0.35f;
    default: return 0.6f;
  }
}

float halfDepthOf(const LevelItem& i) {
  switch (i.kind) {
    case LevelItem::Kind::Enemy: return 0.5f;
    case LevelItem::Kind::Glove: return 0.45f;
    case LevelItem::Kind::Coin: return 0.35f;
    default: return 0.15f;
  }
}

float reachOf(const LevelItem& i) { return i.reach >= 0.f ? i.reach : 1.5f; }
float omegaOf(const LevelItem& i) { return i.omega >= 0.f ? i.omega : 2.f; }

// The cosine from basic arithmetic only, so that the figure, and the generated level chosen by
// it, come out the same wherever the program runs (a library cosine may differ in its last
// bit from one platform to another). Good to about 1e-6, far below what a swing's place needs.
float portableCos(float a) {
  constexpr float kTwoPi = 6.28318531f, kPi = 3.14159265f;
  a -= kTwoPi * std::floor(a / kTwoPi + 0.5f);  // to -pi..pi
  float sign = 1.f;
  if (a > kPi * 0.5f) {
    a = kPi - a;
    sign = -1.f;
  } else if (a < -kPi * 0.5f) {
    a = -kPi - a;
    sign = -1.f;
  }
  const float x2 = a * a;
  const float c = 1.f - x2 / 2.f * (1.f - x2 / 12.f * (1.f - x2 / 30.f * (1.f - x2 / 56.f * (1.f - x2 / 90.f))));
  return sign * c;
}

float xAt(const LevelItem& i, float t) {
  if (i.kind != LevelItem::Kind::SwingSaw) return i.x;
  return i.x + reachOf(i) * portableCos(omegaOf(i) * (t + kStartDelay));
}

}  // namespace

const std::vector<PlayerModel>& standardModels() {
  // From a quick, careful player to a slow and sloppy one; each a seed of its own.
  static const std::vector<PlayerModel> models = [] {
    std::vector<PlayerModel> m;
    for (int i = 0; i < 20; ++i) {
      const int skill = i / 2;  // two players, with noise of their own, at each of ten skills
      m.push_back({.reactionFrames = 6 + 2 * skill,
                   .lateralSpeed = 9.f - 0.5f * static_cast<float>(skill),
                   .aimError = 0.05f * static_cast<float>(skill),
                   .misreadPercent = 2 * skill,
                   .seed = static_cast<std::uint32_t>(11 + i)});
    }
    return m;
  }();
  return models;
}

ModelRun simulateLevel(const LevelData& level, const PlayerModel& model) {
  Noise noise(model.seed);
  std::vector<Body> bodies;
  bodies.reserve(level.items.size());
  for (const LevelItem& i : level.items) {
    if (i.kind == LevelItem::Kind::Coin) continue;
    Body b{&i, halfWidthOf(i), halfDepthOf(i)};
    if (i.kind == LevelItem::Kind::Enemy) {
      // Plates of up to three digits are read exactly; a longer number only by its leading
      // digits, so a sum that close may be judged wrongly.
      const float error = i.number >= kExactDigitsBelow ? noise.unit() * static_cast<float>(model.misreadPercent) / 100.f : 0.f;
      b.perceived = static_cast<float>(i.number) * (1.f + error);
    }
    bodies.push_back(b);
  }
  std::stable_sort(bodies.begin(), bodies.end(), [](const Body& a, const Body& b) { return a.item->z < b.item->z; });
  std::size_t first = 0;  // bodies before it lie behind the runner
  long long number = level.hasPlayerNumber ? level.playerNumber : 1;
  float x = 0.f, z = 0.f, t = 0.f;
  std::vector<float> targets(static_cast<std::size_t>(model.reactionFrames) + 1, 0.f);
  float aim = 0.f, offset = 0.f;
  PlanInput in;
  in.lateralSpeed = model.lateralSpeed;
  in.laneStep = 0.2f;
  in.horizonRows = 5;
  const int maxFrames = static_cast<int>(level.trackLength / kSpeed * 60.f) + 600;
  for (int f = 0; f < maxFrames; ++f) {
    if (f % kPlanEvery == 0) {
      // A person holds to the lane they chose: the route is planned from where they mean to be,
      // so that of two equal ways they keep the one they were on.
      in.x = aim;
      in.z = z;
      in.hp = static_cast<int>(std::min<long long>(number, 2'000'000'000));
      in.items.clear();
      for (std::size_t n = first; n < bodies.size() && bodies[n].item->z < z + kLookAhead; ++n) {
        const Body& b = bodies[n];
        if (b.gone) continue;
        PlanItem p;
        const LevelItem& i = *b.item;
        p.kind = i.kind == LevelItem::Kind::Glove ? PlanItem::Kind::Glove
                 : i.kind == LevelItem::Kind::Enemy ? PlanItem::Kind::Enemy
                                                    : PlanItem::Kind::Hazard;
        const float swing = i.kind == LevelItem::Kind::SwingSaw ? reachOf(i) : 0.f;
        p.xMin = i.x - swing - b.halfX;
        p.xMax = i.x + swing + b.halfX;
        p.zMin = i.z - b.halfZ;
        p.zMax = i.z + b.halfZ;
        p.number = static_cast<int>(std::min(b.perceived, 2e9f));
        in.items.push_back(p);
      }
      aim = planRoute(in).targetX;
      if (f % 60 == 0) offset = noise.unit() * model.aimError;
    }
    // What the model acts on now is what it chose `reactionFrames` ago.
    std::rotate(targets.begin(), targets.begin() + 1, targets.end());
    targets.back() = aim + offset;
    const float want = std::clamp(targets.front(), -3.f, 3.f);
    const float step = model.lateralSpeed * kDt;
    x += std::clamp(want - x, -step, step);
    z += kSpeed * kDt;
    t += kDt;
    if (z >= level.trackLength) {
      const bool won = number > level.bossNumber;
      return {won, z, number, won ? "won" : "boss"};
    }
    while (first < bodies.size() && bodies[first].item->z + kMaxHalfDepth < z - kHalf) ++first;
    for (std::size_t n = first; n < bodies.size() && bodies[n].item->z - kMaxHalfDepth < z + kHalf; ++n) {
      Body& b = bodies[n];
      if (b.gone) continue;
      const LevelItem& i = *b.item;
      if (std::abs(i.z - z) >= b.halfZ + kHalf || std::abs(xAt(i, t) - x) >= b.halfX + kHalf) continue;
      if (i.kind == LevelItem::Kind::Glove) {
        ++number;
        b.gone = true;
      } else if (i.kind == LevelItem::Kind::Enemy) {
        if (i.number >= number) return {false, z, number, "enemy"};
        number += i.number;
        b.gone = true;
      } else {
        return {false, z, number, "saw"};
      }
    }
  }
  return {false, z, number, "time"};
}

Difficulty measureDifficulty(const LevelData& level) {
  Difficulty d;
  for (const PlayerModel& m : standardModels()) {
    ++d.models;
    if (!simulateLevel(level, m).won) ++d.lost;
  }
  d.figure = d.models ? d.lost * 100 / d.models : 0;
  return d;
}

}  // namespace Game::Bot
