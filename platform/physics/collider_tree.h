// Which objects hold registered colliders, so that the colliders under a changed object are
// found without walking the parts of its subtree that hold none.
//
// For each object on the way from a registered collider up to its root the tree keeps a node:
// how many registered colliders its subtree holds and the list of its own. Nodes live in a table
// indexed by the object's slot, so a changed object's node is found without a hash. A node
// knows the parent it is counted under; the engine lists every object whose parent changed
// (Engine::changedObjects), and followParents() moves those counts to the new parents before
// anything is visited. Between two steps counts may be stale; they are right again after
// followParents() of the step's list.
//
// Colliders are named by the physics world's own index for them. Owned by the physics world;
// single-threaded; never fails.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/handle.h"

namespace engine {

class Engine;
class Object;

class ColliderTree {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  explicit ColliderTree(const Engine& engine) : engine_(&engine) {}

  // A registered collider on `object` (alive) joins, or leaves (on its release).
  void add(ObjectId object, std::uint32_t collider);
  void remove(ObjectId object, std::uint32_t collider);
  // Forgets everything (before colliders are added again from scratch).
  void clear();

  // Moves the counts of the listed objects whose parent changed under their new parents.
  void followParents(const std::vector<ObjectId>& changed);
  // Appends every registered collider on `root` and below it to `out`: depth first, each
  // object's own colliders latest-added first. Complete only after followParents() of the
  // changes made since the last call.
  void collect(const Object& root, std::vector<std::uint32_t>& out) const;

  // The colliders counted under the object (tests).
  std::uint32_t countUnder(ObjectId object) const;

 private:
  struct Node {
    std::uint32_t generation = 0;  // of the object it belongs to; 0 unused
    std::uint32_t subtree = 0;     // registered colliders on it and below
    std::uint32_t firstOwn = kNone;
    ObjectId countedUnder{};       // the parent whose counts include this subtree's
  };

  // The object's node, or none when the table holds none for this object.
  Node* nodeOf(ObjectId id);
  const Node* nodeOf(ObjectId id) const;
  // Adds `count` to the object's subtree and up the counted parents, making nodes as needed.
  void addUp(ObjectId id, std::uint32_t count);
  void subtractUp(ObjectId id, std::uint32_t count);
  ObjectId liveParent(ObjectId id) const;

  const Engine* engine_;
  std::vector<Node> nodes_;              // by object slot index
  std::vector<std::uint32_t> nextOwn_;   // by collider: the next of the same object
  std::vector<ObjectId> moved_;  // followParents' scratch
};

}  // namespace engine
