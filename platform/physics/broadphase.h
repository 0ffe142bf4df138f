// Sort-and-sweep broadphase: the pairs of bounds that overlap, without testing all pairs.
//
// The caller hands in every proxy's bounds each frame, under a stable key of its choice. The
// proxies stay sorted along one axis from frame to frame, so a scene that hardly moves is
// re-sorted with a few swaps (insertion sort); a frame that changed the order a lot falls back
// to a full sort. The axis is the one along which the bounds spread the most, picked again only
// when another axis clearly wins, as a change of axis costs a full sort. The cost is thus about
// linear in the proxy count plus the pairs found along the axis.
//
// Owned by the physics world; single-threaded; never fails.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/physics/shapes.h"

namespace engine::physics {

class SweepAndPrune {
 public:
  struct Proxy {
    std::uint32_t key = 0;  // the caller's name for it; the pairs report keys
    Aabb bounds;
    bool active = true;     // inactive proxies keep their place but pair with nothing
  };

  // Replaces the proxy set for this frame. `proxies` must be in ascending key order (keys are
  // unique). Proxies whose key was there last frame keep their sorted place.
  void update(const std::vector<Proxy>& proxies);
  // Calls fn(i, j) once for each overlapping pair of active proxies, with i and j their indices
  // in the vector given to the last update; in no set order.
  void forEachOverlap(const std::function<void(std::uint32_t, std::uint32_t)>& fn) const;

  int axis() const { return axis_; }
  std::size_t size() const { return sorted_.size(); }

 private:
  void chooseAxis();
  void sortAlongAxis();

  struct Sorted {
    Proxy proxy;
    std::uint32_t input = 0;  // index in the last update's vector
  };
  std::vector<Sorted> sorted_;
  std::vector<char> placed_;  // update()'s marks of the inputs already in place, kept between frames
  int axis_ = 2;
};

}  // namespace engine::physics
