/*
 * Keeps static colliders in two arrays ordered by low edge along one axis: still_ for those at
 * rest, and flying_ for those whose bounds changed lately. where_, indexed by collider, tells
 * which array holds a member and how to find it there. update() moves a changed member with finite
 * bounds to flying_, and prepare() sorts that array and merges settled members back in batches.
 * Changes leave flying_ out of order, so prepare() must follow a step's changes and precede its
 * queries. A refill puts its place() calls between beginRefill() and endRefill(), which picks the
 * axis and sorts.
 */
#include "platform/physics/static_set.h"

#include <cmath>

namespace engine {

namespace {

// Exact comparison, so the smallest move counts as a change; bounds holding a NaN never equal even
// themselves.
bool sameBounds(const physics::Aabb& a, const physics::Aabb& b) {
  return a.min.x == b.min.x && a.min.y == b.min.y && a.min.z == b.min.z && a.max.x == b.max.x &&
         a.max.y == b.max.y && a.max.z == b.max.z;
}

bool finiteBounds(const physics::Aabb& b) {
  return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
         std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

// The serial breaks ties between equal low edges, so a binary search can aim at one particular
// member.
bool before(const StaticSet::Member& p, const StaticSet::Member& q) {
  return p.low < q.low || (p.low == q.low && p.serial < q.serial);
}

}  // namespace

StaticSet::Member StaticSet::make(std::uint32_t collider, std::uint32_t serial, ComponentId id,
                                  const physics::Aabb& bounds) const {
  Member m;
  m.low = along(bounds.min, axis_);
  m.high = along(bounds.max, axis_);
  m.serial = serial;
  m.collider = collider;
  m.id = id;
  m.bounds = bounds;
  return m;
}

// The collider must not be in the set already, since an older member would stay behind;
// PhysicsWorld::reconsider calls leaveSets first. During a refill members are appended unsorted
// and endRefill() orders them.
void StaticSet::place(std::uint32_t collider, std::uint32_t serial, ComponentId id, const physics::Aabb& bounds) {
  if (where_.size() <= collider) where_.resize(collider + 1);
  Where& w = where_[collider];
  w = Where{};
  w.in = true;
  w.serial = serial;
  const Member m = make(collider, serial, id, bounds);
  if (refilling_) {
    w.low = m.low;
    still_.push_back(m);
    return;
  }
  placeStill(m);
}

void StaticSet::placeStill(const Member& m) {
  Where& w = where_[m.collider];
  w.flying = false;
  w.low = m.low;
  // With the running width as the first argument, std::max keeps it when the new width is NaN.
  widestStill_ = std::max(widestStill_, m.high - m.low);
  still_.insert(std::lower_bound(still_.begin(), still_.end(), m, before), m);
}

std::vector<StaticSet::Member>::iterator StaticSet::findStill(std::uint32_t collider) {
  const Where& w = where_[collider];
  auto it = std::lower_bound(still_.begin(), still_.end(), w, [](const Member& p, const Where& key) {
    return p.low < key.low || (p.low == key.low && p.serial < key.serial);
  });
  // A tombstone of this collider's earlier stay can hold the same key.
  while (it != still_.end() && it->collider == kGone && it->low == w.low && it->serial == w.serial) ++it;
  if (it == still_.end() || it->collider != collider)  // a key that does not order (NaN bounds)
    it = std::find_if(still_.begin(), still_.end(), [&](const Member& p) { return p.collider == collider; });
  return it;
}

// The buried member keeps its low edge and serial, so the array stays searchable. Compaction waits
// until half are tombstones: of 10 entries, the fourth burial returns early (8 < 10) and the fifth
// erases all five. Iterators into still_ are then invalid.
void StaticSet::bury(std::vector<Member>::iterator it) {
  it->collider = kGone;
  it->id = {};
  if (++gone_ * 2 < still_.size()) return;
  still_.erase(std::remove_if(still_.begin(), still_.end(), [](const Member& m) { return m.collider == kGone; }),
               still_.end());
  gone_ = 0;
}

void StaticSet::startFlying(std::vector<Member>::iterator it, const Member& moved, std::uint64_t step) {
  bury(it);
  Where& w = where_[moved.collider];
  w.flying = true;
  w.place = static_cast<std::uint32_t>(flying_.size());
  w.movedInStep = step;
  flying_.push_back(moved);
}

void StaticSet::update(std::uint32_t collider, const physics::Aabb& bounds, std::uint64_t step) {
  if (!contains(collider)) return;
  Where& w = where_[collider];
  if (w.flying) {
    Member& m = flying_[w.place];
    if (sameBounds(m.bounds, bounds)) return;
    const Member moved = make(collider, m.serial, m.id, bounds);
    // Non-finite keys would break the sorting of flying_, so such a member goes to still_, where
    // findStill() can fall back to a linear search.
    if (!finiteBounds(bounds)) {
      leave(collider);
      where_[collider].in = true;
      where_[collider].serial = moved.serial;
      placeStill(moved);
      return;
    }
    m = moved;
    w.movedInStep = step;
    return;
  }
  auto it = findStill(collider);
  if (it == still_.end()) return;
  if (sameBounds(it->bounds, bounds)) return;
  // Copied before the burial, which clears the id and may shift the array.
  const Member moved = make(collider, it->serial, it->id, bounds);
  if (finiteBounds(bounds)) {
    startFlying(it, moved, step);
    return;
  }
  bury(it);
  placeStill(moved);
  where_[collider].movedInStep = step;
}

void StaticSet::leave(std::uint32_t collider) {
  if (!contains(collider)) return;
  Where& w = where_[collider];
  if (w.flying) {
    const std::uint32_t place = w.place;
    // The last member fills the gap, so its recorded place must follow; prepare() restores the
    // order.
    if (place + 1 != flying_.size()) {
      flying_[place] = flying_.back();
      where_[flying_[place].collider].place = place;
    }
    flying_.pop_back();
  } else if (!refilling_) {
    if (auto it = findStill(collider); it != still_.end()) bury(it);
  }
  w = Where{};
}

void StaticSet::beginRefill() {
  still_.clear();
  gone_ = 0;
  flying_.clear();
  for (Where& w : where_) w = Where{};
  refilling_ = true;
}

void StaticSet::endRefill() {
  refilling_ = false;
  // The axis along which the members spread the most, for the whole set.
  double sum[3] = {0, 0, 0}, sum2[3] = {0, 0, 0};
  for (const Member& m : still_) {
    Vec3 c = (m.bounds.min + m.bounds.max) * 0.5f;
    for (int a = 0; a < 3; ++a) {
      sum[a] += along(c, a);
      sum2[a] += double(along(c, a)) * along(c, a);
    }
  }
  if (still_.size() >= 2) {
    const double n = double(still_.size());
    int best = 2;
    double bestVar = -1;
    for (int a = 0; a < 3; ++a) {
      // Variance as mean of squares minus squared mean: centres 0 and 10 give 50 - 25 = 25. On a
      // tie the lower axis wins.
      double var = sum2[a] / n - (sum[a] / n) * (sum[a] / n);
      if (var > bestVar) best = a, bestVar = var;
    }
    axis_ = best;
  }
  widestStill_ = 0.f;
  for (Member& m : still_) {
    m.low = along(m.bounds.min, axis_);
    m.high = along(m.bounds.max, axis_);
    widestStill_ = std::max(widestStill_, m.high - m.low);
    // The axis may have changed since place() stored this key, and findStill() searches by it.
    where_[m.collider].low = m.low;
  }
  std::sort(still_.begin(), still_.end(), before);
}

void StaticSet::prepare(std::uint64_t step) {

  // Insertion sort: the moving statics move a little each step. Past a budget of moves the
  // order changed a lot and a full sort is cheaper; the keys are finite, so they order.
  const std::size_t budget = 8 * flying_.size() + 64;
  std::size_t moves = 0;
  for (std::size_t i = 1; i < flying_.size() && moves <= budget; ++i) {
    if (!before(flying_[i], flying_[i - 1])) continue;
    const Member item = flying_[i];
    std::size_t j = i;
    // Running over the budget ends the shifting, but the item is still written into the open slot,
    // so the full sort gets every member once.
    while (j > 0 && before(item, flying_[j - 1]) && ++moves <= budget) {
      flying_[j] = flying_[j - 1];
      --j;
    }
    flying_[j] = item;
  }
  if (moves > budget) std::sort(flying_.begin(), flying_.end(), before);

  // Those that settled go back in one merge once there are enough of them to pay for a pass
  // over the big array; until then they wait here, where queries find them as well.
  std::size_t settled = 0;
  for (const Member& m : flying_)
    if (step - where_[m.collider].movedInStep >= kSettleSteps) ++settled;
  const bool sendBack = settled > 0 && settled >= std::max(kLeastReturning, still_.size() / kReturnShare);
  returning_.clear();
  widestFlying_ = 0.f;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < flying_.size(); ++i) {
    const Member m = flying_[i];
    Where& w = where_[m.collider];
    if (sendBack && step - w.movedInStep >= kSettleSteps) {
      returning_.push_back(m);  // in order, as flying_ is
      continue;
    }
    // Sorting and removal both shift members, so places are rewritten here; update() and leave()
    // index flying_ by them.
    w.place = static_cast<std::uint32_t>(kept);
    widestFlying_ = std::max(widestFlying_, m.high - m.low);
    flying_[kept++] = m;
  }
  flying_.erase(flying_.begin() + std::ptrdiff_t(kept), flying_.end());
  if (!returning_.empty()) mergeIntoStill(returning_);
}

void StaticSet::mergeIntoStill(const std::vector<Member>& sorted) {
  // From the back, so the big array moves once: O(size) for the whole batch.
  std::size_t i = still_.size(), j = sorted.size(), out = still_.size() + sorted.size();
  still_.resize(out);
  // Lows 1, 4, 9 merged with 3, 5 fill the slots from the end with 9, 5, 4, 3, and 1 stays where
  // it was. The write position stays at i + j, so no unread member is overwritten.
  while (j > 0) {
    if (i > 0 && before(sorted[j - 1], still_[i - 1]))
      still_[--out] = still_[--i];
    else
      still_[--out] = sorted[--j];
  }
  for (const Member& m : sorted) {
    Where& w = where_[m.collider];
    w.flying = false;
    w.low = m.low;
    widestStill_ = std::max(widestStill_, m.high - m.low);
  }
}

}  // namespace engine
