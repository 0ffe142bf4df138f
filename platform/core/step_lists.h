// The step lists: every component in creation order, those waiting for step 3 (start), and for
// each per-frame step (update, late update) the components whose type has it.
//
// An entry of a per-frame list is what the loop reads, without a lookup or a read of the
// component for those that do not run: a bit per entry says it is started, enabled, active in
// hierarchy and awake, kept by every writer of those (refresh). The lists keep creation order by appending;
// a released component's entries stay, empty or resolving to none, until compact() drops them
// once they are a good share of the lists, so a frame that releases a few pays for a few.
// A per-frame list stays valid through appends (the loop runs by index to a count taken at its
// start) and never shrinks while a step runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {

class World;

class StepLists {
 public:
  struct Entry {
    Component* component = nullptr;
  };
  enum Step { kUpdate = 0, kLateUpdate = 1 };

  // A component just made: last in creation order, in the lists its type has, waiting to start.
  void add(Component& c);
  void refresh(Component& c);
  // A component being released: its per-frame entries are emptied.
  void release(const Component& c);
  // Drops what died, once enough has (never while a step runs).
  void compact(const World& world);

  std::vector<Entry>& list(Step step) { return steps_[step]; }
  // Bit i % 64 of word i / 64: entry i runs (started, enabled, active in hierarchy, awake). The
  // loops find the next live entry a word at a time, so a step costs its live entries and a
  // word per 64 entries, not a look at each sleeping or stopped one.
  std::uint64_t liveWord(Step step, std::size_t word) const { return live_[step][word]; }
  const std::vector<ComponentId>& creationOrder() const { return order_; }
  std::vector<ComponentId>& pendingStart() { return pendingStart_; }
  bool stepping = false;  // a per-frame step is running
  // Where the frame's update step is: not begun, at `updateCursor` (the entry running), or done.
  enum class UpdatePhase : std::uint8_t { kBefore, kRunning, kDone };
  UpdatePhase updatePhase = UpdatePhase::kBefore;
  std::size_t updateCursor = 0;

 private:
  std::vector<ComponentId> order_;
  std::vector<Entry> steps_[2];
  std::vector<std::uint64_t> live_[2];
  void setLive(int step, std::size_t place, bool live) {
    std::uint64_t& word = live_[step][place / 64];
    const std::uint64_t bit = std::uint64_t(1) << (place % 64);
    word = live ? word | bit : word & ~bit;
  }
  std::vector<ComponentId> pendingStart_;
  std::size_t releasedSinceCompaction_ = 0;
};

}  // namespace engine
