// The static colliders (those without a rigid body) that the moving ones are tested against.
//
// Most statics never move: they sit in one array sorted by (lower bound along the axis, serial),
// where a query is a binary search and a short scan. A static that moves (a collected coin on
// its flight, a turning saw, a beaten enemy thrown aside) leaves that array for a small one of
// its own, sorted again each step by insertion sort, so the big array is not shifted for it;
// those that have not moved for kSettleSteps go back together, in one merge, once they are
// enough to pay for the pass (kLeastReturning, or a kReturnShare-th of the big array), so a
// level of any size pays a few element moves per return instead of a shift of the array.
// Bounds that do not order (NaN) stay in the big array.
//
// Leaving costs O(1): a still member that leaves stays in the array as a tombstone (its key
// kept, so the array stays sorted and binary searches still land) until tombstones are half of
// it; then one stable pass drops them. Queries skip tombstones. Teardown of a level of n
// colliders therefore costs O(n), not O(n^2) of erasing from the middle each time.
//
// Members are named by the physics world's index for the collider. Owned by the physics world;
// single-threaded; never fails.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/physics/shapes.h"

namespace engine {

class StaticSet {
 public:
  static constexpr std::uint64_t kSettleSteps = 60;
  static constexpr std::size_t kLeastReturning = 16;
  static constexpr std::size_t kReturnShare = 64;
  static constexpr std::uint32_t kGone = 0xffffffffu;

  struct Member {
    float low = 0.f, high = 0.f;  // bounds along axis()
    std::uint32_t serial = 0;     // the world's registration serial: ties in the order
    std::uint32_t collider = 0;   // kGone: a tombstone (still_ only)
    ComponentId id;
    physics::Aabb bounds;
  };

  // Joins the set (the collider must not be in it).
  void place(std::uint32_t collider, std::uint32_t serial, ComponentId id, const physics::Aabb& bounds);
  // A member's bounds as of this step.
  void update(std::uint32_t collider, const physics::Aabb& bounds, std::uint64_t step);
  void leave(std::uint32_t collider);
  bool contains(std::uint32_t collider) const { return collider < where_.size() && where_[collider].in; }

  // Empties the set for a refill by place(); endRefill() picks the axis the members spread
  // along the most and sorts them.
  void beginRefill();
  void endRefill();
  // Before the step's queries: orders the moving statics, and sends back those that settled.
  void prepare(std::uint64_t step);

  // Calls fn(member) for every member whose bounds overlap `bounds`: the still ones in their
  // order, then the moving ones. Valid from prepare() until the next change.
  template <class Fn>
  void forEachOverlapping(const physics::Aabb& bounds, Fn&& fn) const {
    scan(still_, widestStill_, bounds, fn);
    scan(flying_, widestFlying_, bounds, fn);
  }

  std::size_t size() const { return still_.size() - gone_ + flying_.size(); }
  std::size_t movingCount() const { return flying_.size(); }
  int axis() const { return axis_; }

 private:
  struct Where {
    bool in = false;
    bool flying = false;
    float low = 0.f;                // a still member's sort key
    std::uint32_t serial = 0;
    std::uint32_t place = 0;        // a moving member's index in flying_
    std::uint64_t movedInStep = 0;  // 0: never moved since it joined
  };

  Member make(std::uint32_t collider, std::uint32_t serial, ComponentId id, const physics::Aabb& bounds) const;
  void placeStill(const Member& member);
  std::vector<Member>::iterator findStill(std::uint32_t collider);
  void startFlying(std::vector<Member>::iterator it, const Member& moved, std::uint64_t step);
  // Puts members sorted by (low, serial) into still_ in one pass.
  void mergeIntoStill(const std::vector<Member>& sorted);
  // Makes a still member a tombstone; drops the tombstones once they are half of still_.
  void bury(std::vector<Member>::iterator it);

  template <class Fn>
  void scan(const std::vector<Member>& members, float widest, const physics::Aabb& bounds, Fn& fn) const;
  static float along(Vec3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

  std::vector<Where> where_;     // by collider
  std::vector<Member> still_;    // Order: (low, serial), tombstones included
  std::size_t gone_ = 0;         // tombstones in still_
  std::vector<Member> flying_;   // Order: (low, serial) after prepare()
  std::vector<Member> returning_;  // scratch of prepare(): the settled ones going back
  int axis_ = 2;
  float widestStill_ = 0.f;      // the largest high - low placed in still_ since the last refill
  float widestFlying_ = 0.f;     // the largest in flying_ at the last prepare()
  bool refilling_ = false;
};

template <class Fn>
void StaticSet::scan(const std::vector<Member>& members, float widest, const physics::Aabb& bounds, Fn& fn) const {
  // A member reaches the query from below by at most the widest extent; the margins cover the
  // rounding of high - low, so none that reaches is skipped.
  const float reach = widest * 1.0001f + 1e-3f;
  const float low = along(bounds.min, axis_), high = along(bounds.max, axis_);
  auto it = std::lower_bound(members.begin(), members.end(), low - reach,
                             [](const Member& m, float key) { return m.low < key; });
  for (; it != members.end() && !(it->low > high); ++it)
    if (it->collider != kGone && it->bounds.overlaps(bounds)) fn(*it);
}

}  // namespace engine
