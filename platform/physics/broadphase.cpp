#include "platform/physics/broadphase.h"

#include <algorithm>
#include <cassert>

namespace engine::physics {

namespace {

float along(Vec3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

}  // namespace

void SweepAndPrune::update(const std::vector<Proxy>& proxies) {
  assert(std::is_sorted(proxies.begin(), proxies.end(),
                        [](const Proxy& a, const Proxy& b) { return a.key < b.key; }) &&
         "broadphase proxies must come in ascending key order");
  // Keep last frame's order for the keys that are still here, with their new bounds. A key
  // usually sits at the same input index as last frame; when proxies came or went it is found
  // by binary search, as the input is in key order. (Searching every frame costs more than it
  // seems: the sorted order visits the input at random, and at 10,000 proxies the searches
  // miss the cache.)
  std::vector<char>& placed = placed_;
  placed.assign(proxies.size(), 0);
  std::size_t kept = 0;
  for (Sorted& s : sorted_) {
    std::uint32_t index = s.input;
    if (index >= proxies.size() || proxies[index].key != s.proxy.key) {
      auto it = std::lower_bound(proxies.begin(), proxies.end(), s.proxy.key,
                                 [](const Proxy& p, std::uint32_t key) { return p.key < key; });
      if (it == proxies.end() || it->key != s.proxy.key) continue;
      index = static_cast<std::uint32_t>(it - proxies.begin());
    }
    placed[index] = 1;
    sorted_[kept++] = {proxies[index], index};
  }
  sorted_.resize(kept);
  for (std::uint32_t i = 0; i < proxies.size(); ++i)
    if (!placed[i]) sorted_.push_back({proxies[i], i});
  chooseAxis();
  sortAlongAxis();
}

void SweepAndPrune::chooseAxis() {
  // Spread of the centres along each axis; change axis only for a clear winner, as it costs a
  // full sort and the old order along the other axis is lost.
  if (sorted_.size() < 2) return;
  double sum[3] = {0, 0, 0}, sum2[3] = {0, 0, 0};
  std::size_t n = 0;
  for (const Sorted& s : sorted_) {
    if (!s.proxy.active) continue;
    Vec3 c = (s.proxy.bounds.min + s.proxy.bounds.max) * 0.5f;
    for (int a = 0; a < 3; ++a) {
      double v = along(c, a);
      sum[a] += v;
      sum2[a] += v * v;
    }
    ++n;
  }
  if (n < 2) return;
  double var[3];
  for (int a = 0; a < 3; ++a) var[a] = sum2[a] / double(n) - (sum[a] / double(n)) * (sum[a] / double(n));
  int best = axis_;
  for (int a = 0; a < 3; ++a)
    if (var[a] > var[best]) best = a;
  if (best != axis_ && var[best] > 2.0 * var[axis_]) axis_ = best;
}

void SweepAndPrune::sortAlongAxis() {
  const int axis = axis_;
  auto less = [axis](const Sorted& a, const Sorted& b) {
    float ka = along(a.proxy.bounds.min, axis), kb = along(b.proxy.bounds.min, axis);
    return ka < kb || (ka == kb && a.proxy.key < b.proxy.key);
  };
  // Insertion sort: a few moves when little has changed. Past a budget of moves the order has
  // changed too much (new proxies, a change of axis) and a full sort is cheaper.
  const std::size_t budget = 8 * sorted_.size() + 64;
  std::size_t moves = 0;
  for (std::size_t i = 1; i < sorted_.size(); ++i) {
    if (!less(sorted_[i], sorted_[i - 1])) continue;
    Sorted item = sorted_[i];
    std::size_t j = i;
    while (j > 0 && less(item, sorted_[j - 1])) {
      sorted_[j] = sorted_[j - 1];
      --j;
      if (++moves > budget) break;
    }
    sorted_[j] = item;
    if (moves > budget) {
      std::sort(sorted_.begin(), sorted_.end(), less);
      return;
    }
  }
}

void SweepAndPrune::forEachOverlap(const std::function<void(std::uint32_t, std::uint32_t)>& fn) const {
  const int axis = axis_;
  const std::size_t n = sorted_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Proxy& a = sorted_[i].proxy;
    if (!a.active) continue;
    const float end = along(a.bounds.max, axis);
    for (std::size_t j = i + 1; j < n; ++j) {
      const Proxy& b = sorted_[j].proxy;
      if (along(b.bounds.min, axis) > end) break;
      if (b.active && a.bounds.overlaps(b.bounds)) fn(sorted_[i].input, sorted_[j].input);
    }
  }
}

}  // namespace engine::physics
