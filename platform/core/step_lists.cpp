/*
 * Keeps the per-frame lists, each component's place in them and one live bit per entry in
 * agreement. A component is added with its bits clear, and refresh sets them from its state.
 * Release empties entries without moving others, and compact later closes the gaps and rewrites
 * the places.
 */
#include "platform/core/step_lists.h"

#include <algorithm>

#include "platform/core/sleepers.h"
#include "platform/core/world.h"

namespace engine {

void StepLists::add(Component& c) {
  order_.push_back(c.id_);
  for (int k = 0; k < 2; ++k)
    if (c.steps_ & (k == kUpdate ? kUpdateStep : kLateUpdateStep)) {
      c.stepPlace_[k] = static_cast<std::uint32_t>(steps_[k].size());
      steps_[k].push_back({&c});
      // The 65th entry brings the second word; bits past the last entry are already zero.
      if (live_[k].size() * 64 < steps_[k].size()) live_[k].push_back(0);
    }
  pendingStart_.push_back(c.id_);
}

void StepLists::refresh(Component& c) {
  const bool live = c.started_ && c.enabled_ && c.objectActive_ && c.sleepSlot_ == Sleepers::kNone;
  for (int k = 0; k < 2; ++k)
    if (c.stepPlace_[k] != Component::kNoStepPlace) setLive(k, c.stepPlace_[k], live);
}

void StepLists::release(const Component& c) {
  for (int k = 0; k < 2; ++k)
    if (c.stepPlace_[k] != Component::kNoStepPlace) {
      steps_[k][c.stepPlace_[k]] = {};
      setLive(k, c.stepPlace_[k], false);
    }
  ++releasedSinceCompaction_;
}

void StepLists::compact(const World& world) {
  // Waits until releases reach an eighth of order_: with 80 ids, 9 releases return here and 10 go
  // on.
  if (stepping || releasedSinceCompaction_ == 0 || releasedSinceCompaction_ * 8 < order_.size()) return;
  auto dropDead = [&](std::vector<ComponentId>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](ComponentId id) { return world.component(id) == nullptr; }),
               list.end());
  };
  dropDead(order_);
  for (int k = 0; k < 2; ++k) {
    std::vector<Entry>& list = steps_[k];
    std::size_t kept = 0;
    // In place: an entry's bit is read before any bit at or below its place is written.
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Entry e = list[i];
      if (!e.component) continue;
      const bool live = (live_[k][i / 64] >> (i % 64)) & 1u;
      e.component->stepPlace_[k] = static_cast<std::uint32_t>(kept);
      setLive(k, kept, live);
      list[kept++] = e;
    }
    list.resize(kept);
    live_[k].resize((kept + 63) / 64);
    // Clears bits left by moved entries, or a later add would start out live. With 70 kept, the
    // second word keeps its low 6 bits.
    if (kept % 64 != 0) live_[k].back() &= (std::uint64_t(1) << (kept % 64)) - 1;
  }
  dropDead(pendingStart_);
  releasedSinceCompaction_ = 0;
}

}  // namespace engine
