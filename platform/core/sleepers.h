// The engine's book of sleeping components (Engine::sleep): who sleeps, what wakes each.
//
// A sleeper may name a traveller (a transform whose travel along its path and whose turn wake
// it), and up to kMostWatched transforms whose every write wakes it and components whose enabled
// flag's change or release wakes it. Travellers keep the path their
// world position has run since they were first named; a sleeper wakes once that path passes the
// mark set when it fell asleep, or once its place along its own forward axis leaves the band
// set then (heaps per traveller, so a write of the traveller costs the sleepers it wakes, not
// the sleepers). Watched transforms keep a list of the sleepers that
// watch them (links in one pool, doubly linked, so a sleeper that wakes leaves every list in
// constant time). A sleeper may owe its update steps: the log below keeps their frame times.
// Stays valid while: the components and transforms named are live (the engine wakes a sleeper
// before its component is released and drops the travellers when a carrier of one is released).
// Cost: no work per frame; memory grows to the most sleepers at once and stays.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace engine {

class Component;
class Transform;

struct Sleepers {
  static constexpr std::uint32_t kNone = 0xffffffffu;
  static constexpr int kMostWatched = 8;
  static constexpr std::uint64_t kNotFrozen = ~std::uint64_t(0);

  struct Sleeper {
    Component* component = nullptr;  // none: a free record
    std::uint32_t generation = 0;    // changes at every wake, so old heap entries are known
    std::uint32_t traveller = kNone;
    int linkCount = 0;
    std::uint32_t links[kMostWatched] = {};
    bool owes = false;               // owes its update steps (Engine::WakeRule::owesUpdates)
    std::uint64_t owedFrom = 0;      // the first frame whose update step it is owed
    std::uint64_t owedUntil = kNotFrozen;  // set while its steps could not run: the debt's end
  };
  struct Link {
    std::uint32_t* head = nullptr;  // the watched transform's or component's first link
    std::uint32_t sleeper = kNone;
    std::uint32_t prev = kNone, next = kNone;
  };
  struct Mark {
    double path = 0;  // Order: the smallest path first (a min-heap)
    std::uint32_t sleeper = 0, generation = 0;
  };
  struct Traveller {
    const Transform* transform = nullptr;
    Vec3 last{};
    Quat rotation{};
    double path = 0;
    // Its position along its own forward axis as it faces now (a turn wakes every sleeper, so the
    // axis stands while anyone sleeps on it).
    double along = 0;
    std::vector<Mark> marks;   // by path run
    std::vector<Mark> ahead;   // by `along` rising past the mark (a min-heap)
    std::vector<Mark> behind;  // by `along` falling past the mark (a max-heap)
  };

  std::vector<Sleeper> sleepers;
  std::vector<std::uint32_t> freeSleepers;
  std::vector<Link> links;
  std::vector<std::uint32_t> freeLinks;
  std::vector<Traveller> travellers;
  std::vector<std::uint32_t> waking;  // scratch of a wake pass

  // The game seconds of each frame since the oldest debt (frames updateLogBase onwards, up to
  // the frame before the current one), while anyone owes updates.
  static constexpr std::size_t kMostLoggedFrames = std::size_t(1) << 18;
  std::vector<float> updateLog;
  std::uint64_t updateLogBase = 0;
  std::size_t debtors = 0;
};

}  // namespace engine
