// Reusable lists for the engine's loops over a copy of a list that handlers may change.
//
// A loop leases a list for its length and gives it back when the lease ends; loops nested in
// handlers get lists of their own (one per depth). The lists keep their capacity, so a steady
// frame copies into memory it already has instead of allocating.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

namespace engine {

template <class T>
class ScratchLists {
 public:
  class Lease {
   public:
    explicit Lease(ScratchLists& owner) : owner_(owner), list_(owner.take()) {}
    ~Lease() { --owner_.depth_; }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    std::vector<T>& list() { return list_; }

   private:
    ScratchLists& owner_;
    std::vector<T>& list_;
  };

  Lease lease() { return Lease(*this); }

 private:
  std::vector<T>& take() {
    if (depth_ == lists_.size()) lists_.emplace_back();  // a deque: the lists already lent stay put
    std::vector<T>& list = lists_[depth_++];
    list.clear();
    return list;
  }
  std::deque<std::vector<T>> lists_;
  std::size_t depth_ = 0;
};

}  // namespace engine
