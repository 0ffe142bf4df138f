/*
 * Finds which children of a wide object may be in view without testing them all. Each such parent
 * gets an index that holds a bounding sphere per child, sorted into cells along world z. In a
 * frame, beginFrame marks the children whose subtrees changed, look sets the view volume and the
 * depth span, and visible brings the parent's index up to date before testing the cells near that
 * span. look has to run before the first visible, which dereferences the volume. Results are
 * positions in the parent's child list, not object ids.
 */
#include "platform/render/scene_culling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/render/view_volume.h"
#include "platform/ui/layout.h"

namespace engine::render {
namespace {

constexpr float kCellSize = 4.f;           // world units along z; larger spheres are kept apart
constexpr std::size_t kMostCells = 1 << 16;  // a longer span gets longer cells

}  // namespace

// The children of one wide object, by where along z their spheres' centres lie.
class SceneCulling::ChildIndex {
 public:
  // True when the index still stands for `parent`'s children at `placement`.
  bool current(const Engine& engine, const Object& parent, const Mat4& placement) {
    // The stored spheres were worked out from this placement, so a parent that moved makes them
    // all stale.
    if (!samePlacement(placement, placement_)) return false;
    if (engine.structureVersion() == structureVersion_) return true;
    // The version may have changed because of some other part of the scene. If the child list is
    // still the same, the new version is adopted and the next call skips this comparison.
    if (parent.transform().childIds() != children_) return false;
    structureVersion_ = engine.structureVersion();
    return true;
  }

  void rebuild(const Engine& engine, const Object& parent, const Mat4& placement) {
    placement_ = placement;
    structureVersion_ = engine.structureVersion();
    children_ = parent.transform().childIds();
    entries_.assign(children_.size(), Entry{});
    std::uint32_t slots = 0;
    for (ObjectId id : children_) slots = std::max(slots, id.index + 1);
    // Slots that belong to no child here also read 0, so a lookup means nothing until the id at
    // that position is compared, as markChanged does.
    positionOf_.assign(slots, 0);
    dirty_.clear();
    loose_.clear();
    float low = 0.f, high = 0.f;
    bool any = false;
    for (std::uint32_t i = 0; i < children_.size(); ++i) {
      positionOf_[children_[i].index] = i;
      if (const Object* child = engine.object(children_[i])) entries_[i].bounds = subtreeBounds(engine, *child, placement_);
      else entries_[i].bounds.mustWalk = true;  // walked as before: it resolves to none there
      const SubtreeBounds& b = entries_[i].bounds;
      if (!inCells(b)) continue;
      // The range comes from spheres fit for cells alone, so one huge or non-finite sphere cannot
      // stretch the grid.
      low = any ? std::min(low, b.center.z) : b.center.z;
      high = any ? std::max(high, b.center.z) : b.center.z;
      any = true;
    }
    zLow_ = low;
    // Centres from z 0 to 10 keep cells of 4 and need int(2.5) + 1 = 3 of them. A span of
    // 1,000,000 gets cells of about 15.26 instead, which holds the count near kMostCells.
    cellSize_ = std::max(kCellSize, (high - low) / static_cast<float>(kMostCells - 1));
    cells_.assign(any ? static_cast<std::size_t>((high - low) / cellSize_) + 1 : 0, {});
    for (std::uint32_t i = 0; i < entries_.size(); ++i) place(i);
  }

  void markChanged(ObjectId child) {
    if (child.index >= positionOf_.size()) return;
    const std::uint32_t i = positionOf_[child.index];
    // Comparing the whole id rejects another object that shares the slot index, and the dirty flag
    // keeps a child reported twice from being queued twice.
    if (i >= children_.size() || !(children_[i] == child) || entries_[i].dirty) return;
    entries_[i].dirty = true;
    dirty_.push_back(i);
  }

  void refreshChanged(const Engine& engine) {
    for (std::uint32_t i : dirty_) {
      Entry& e = entries_[i];
      e.dirty = false;
      // The old cell number tells unplace which list to search, and place overwrites it, so this
      // has to come first.
      unplace(i);
      if (const Object* child = engine.object(children_[i])) e.bounds = subtreeBounds(engine, *child, placement_);
      else e.bounds.mustWalk = true;
      place(i);
    }
    dirty_.clear();
  }

  void visible(const ViewVolume& volume, DepthSpan span, std::vector<std::uint32_t>& out) const {
    const std::size_t begin = out.size();
    auto test = [&](std::uint32_t i) {
      const SubtreeBounds& b = entries_[i].bounds;
      // A little room for rounding: the walk works the placements out by other products.
      if (b.mustWalk || volume.seesSphere(b.center, b.radius * 1.001f + 0.01f)) out.push_back(i);
    };
    // Loose children have no usable cell, so they are tested whatever the span is.
    for (std::uint32_t i : loose_) test(i);
    if (!cells_.empty()) {
      // A sphere in the cells has a radius of at most one cell, so its centre can lie that far
      // outside the span and still reach into it. With zLow_ 0, cells of 4 and a span of 10 to 20,
      // from is 1.5 and to is 6, so cells 1 to 6 are tested.
      const float from = (span.low - cellSize_ - zLow_) / cellSize_;
      const float to = (span.high + cellSize_ - zLow_) / cellSize_;
      const float last = static_cast<float>(cells_.size() - 1);
      if (to >= 0.f && from <= last) {
        // Clamping comes before the casts because an unbounded span gives infinities, which cannot
        // be converted to an integer.
        const auto first = static_cast<std::size_t>(std::max(from, 0.f));
        const auto end = static_cast<std::size_t>(std::min(to, last));
        for (std::size_t c = first; c <= end; ++c)
          for (std::uint32_t i : cells_[c]) test(i);
      }
    }
    // Cells deliver children by depth; sorting restores sibling order. What the caller already had
    // in out stays as it was.
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(begin), out.end());
  }

 private:
  struct Entry {
    SubtreeBounds bounds;
    std::int32_t cell = -1;  // -1: in loose_
    bool dirty = false;
  };

  // The radius limit is what makes the one-cell margin in visible wide enough. A NaN radius fails
  // the comparison and goes to the loose list.
  static bool inCells(const SubtreeBounds& b) { return !b.mustWalk && b.radius <= kCellSize && std::isfinite(b.center.z); }

  void place(std::uint32_t i) {
    Entry& e = entries_[i];
    e.cell = -1;
    if (inCells(e.bounds) && !cells_.empty()) {
      // Floor rather than a plain cast: a centre 0.5 below zLow_ with cells of 4 gives -0.125,
      // which must become -1 and go loose, not be cut to cell 0.
      const float at = std::floor((e.bounds.center.z - zLow_) / cellSize_);
      if (at >= 0.f && at < static_cast<float>(cells_.size())) {
        e.cell = static_cast<std::int32_t>(at);
        cells_[static_cast<std::size_t>(e.cell)].push_back(i);
        return;
      }
    }
    // A child that has moved beyond the range the grid was built for also ends here, so the grid
    // need not be rebuilt for it.
    loose_.push_back(i);
  }

  // Fills the gap with the list's last entry; order within a list is free because visible sorts
  // its result.
  void unplace(std::uint32_t i) {
    std::vector<std::uint32_t>& list = entries_[i].cell < 0 ? loose_ : cells_[static_cast<std::size_t>(entries_[i].cell)];
    auto it = std::find(list.begin(), list.end(), i);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
  }

  Mat4 placement_;
  std::uint64_t structureVersion_ = 0;
  std::vector<ObjectId> children_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> positionOf_;  // by slot index; the child there tells if it is the one
  std::vector<std::uint32_t> dirty_;
  std::vector<std::vector<std::uint32_t>> cells_;
  std::vector<std::uint32_t> loose_;
  float zLow_ = 0.f;
  float cellSize_ = kCellSize;
};

// Brings the view's corners back to world space and takes their range of z, then narrows it by the
// fog's reach. Without usable corners the range starts unbounded, so just the fog can limit it.
DepthSpan depthSpanOf(const Camera& camera, const Fog& fog) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  DepthSpan span{-kInfinity, kInfinity};
  const Mat4 viewProj = camera.projection * camera.view;
  const Mat4 clipToWorld = viewProj.inverse();
  // A projection without an inverse (inverse() then gives the identity) gives no corners.
  const Mat4 roundTrip = viewProj * clipToWorld;
  bool invertible = true;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) invertible = invertible && std::fabs(roundTrip.m[c][r] - (c == r ? 1.f : 0.f)) < 1e-3f;
  float low = kInfinity, high = -kInfinity;
  for (int corner = 0; invertible && corner < 8; ++corner) {
    // The bits of corner pick the signs: 5 is binary 101, giving x = 1, y = -1, z = 1.
    const Vec4 clip{corner & 1 ? 1.f : -1.f, corner & 2 ? 1.f : -1.f, corner & 4 ? 1.f : -1.f, 1.f};
    const Vec4 p = clipToWorld * clip;
    // Written as a negation so that a NaN w is rejected along with one near zero.
    if (!(std::fabs(p.w) > 1e-12f)) {
      invertible = false;
      break;
    }
    low = std::min(low, p.z / p.w);
    high = std::max(high, p.z / p.w);
  }
  if (invertible && std::isfinite(low) && std::isfinite(high)) span = {low, high};
  // A point farther than fog.end along z alone is at least that far from the camera, hence in full
  // fog. A camera at z 50 with an end of 120 keeps -70 to 170.
  if (fog.enabled && fog.end > 0.f && fog.end >= fog.start) {
    span.low = std::max(span.low, camera.position.z - fog.end);
    span.high = std::min(span.high, camera.position.z + fog.end);
  }
  return span;
}

SceneCulling::SceneCulling() = default;
SceneCulling::~SceneCulling() = default;

void SceneCulling::beginFrame(const Engine& engine) {
  leftOut_ = 0;
  const std::uint64_t frame = engine.time().frameCount;
  // Indexes survive only from one frame to the very next. A jump from frame 7 to 9 drops them,
  // since no changes were noted here in between.
  if (frame != lastFrame_ + 1 || engine.everythingChanged() || engine.everythingChangedSinceSwap()) indexes_.clear();
  lastFrame_ = frame;
  if (indexes_.empty()) return;
  // A change to an object may move everything below it: the child of an indexed object above
  // it, at every level, has to have its sphere worked out again.
  auto note = [&](ObjectId id) {
    const Object* o = engine.object(id);
    for (const Transform* t = o ? &o->transform() : nullptr; t;) {
      const Transform* parent = t->parent();
      if (!parent) break;
      // The climb goes on after a match because a higher ancestor may have an index whose spheres
      // also enclose this object.
      if (ChildIndex* index = indexed(parent->object().id())) index->markChanged(t->object().id());
      t = parent;
    }
  };
  for (ObjectId id : engine.changedObjects()) note(id);
  for (ObjectId id : engine.changesSinceSwap()) note(id);
}

SceneCulling::ChildIndex* SceneCulling::indexed(ObjectId parent) const {
  for (const Indexed& i : indexes_)
    if (i.parent == parent) return i.index.get();
  return nullptr;
}

SceneCulling::ChildIndex& SceneCulling::indexOf(const Engine& engine, const Object& parent, const Mat4& placement) {
  ChildIndex* index = indexed(parent.id());
  if (!index) {
    // Each index sits behind its own pointer, so its address holds when the list grows.
    indexes_.push_back({parent.id(), std::make_unique<ChildIndex>()});
    index = indexes_.back().index.get();
    index->rebuild(engine, parent, placement);
  } else if (!index->current(engine, parent, placement)) {
    index->rebuild(engine, parent, placement);
  } else {
    // Marks gather until the parent is next asked for; a rebuild discards them because it works
    // out every sphere anew.
    index->refreshChanged(engine);
  }
  return *index;
}

void SceneCulling::look(const Camera& camera, const Fog& fog) {
  if (volume_)
    *volume_ = ViewVolume::of(camera, fog);  // in the same storage, frame after frame
  else
    volume_ = std::make_unique<ViewVolume>(ViewVolume::of(camera, fog));
  span_ = depthSpanOf(camera, fog);
}

void SceneCulling::visible(const Engine& engine, const Object& parent, const Mat4& placement,
                           std::vector<std::uint32_t>& out) {
  const std::size_t before = out.size();
  indexOf(engine, parent, placement).visible(*volume_, span_, out);
  // Counts this call's additions alone: with 200 children and out growing from 3 to 15, 188 were
  // left out.
  leftOut_ += parent.transform().childIds().size() - (out.size() - before);
}

}  // namespace engine::render
