#include "platform/physics/collider_tree.h"

#include <algorithm>
#include <cassert>

#include "platform/core/engine.h"

namespace engine {

ColliderTree::Node* ColliderTree::nodeOf(ObjectId id) {
  if (id.isNone() || id.index >= nodes_.size()) return nullptr;
  Node& node = nodes_[id.index];
  return node.generation == id.generation ? &node : nullptr;
}

const ColliderTree::Node* ColliderTree::nodeOf(ObjectId id) const {
  return const_cast<ColliderTree*>(this)->nodeOf(id);
}

ObjectId ColliderTree::liveParent(ObjectId id) const {
  const Object* o = engine_->object(id);
  if (!o) return {};
  const Transform* parent = o->transform().parent();
  return parent ? parent->object().id() : ObjectId{};
}

void ColliderTree::subtractUp(ObjectId id, std::uint32_t count) {
  // A node that is gone (its slot taken by a newer object) took its counts off its parents
  // when it was taken: stop there.
  while (Node* node = nodeOf(id)) {
    assert(node->subtree >= count && "collider counts out of step with the tree");
    node->subtree -= count;
    id = node->countedUnder;
  }
}

void ColliderTree::addUp(ObjectId id, std::uint32_t count) {
  while (!id.isNone()) {
    Node* node = nodeOf(id);
    if (!node) {
      if (!engine_->object(id)) return;  // released: nothing above counts it
      if (nodes_.size() <= id.index) nodes_.resize(id.index + 1);
      Node& old = nodes_[id.index];
      // The slot's previous object may still be counted above (a child that moved out of it
      // before it was released, not yet followed): take that off first.
      if (old.generation != 0 && old.subtree > 0) {
        const ObjectId above = old.countedUnder;
        const std::uint32_t stale = old.subtree;
        old = Node{};
        subtractUp(above, stale);
      }
      node = &nodes_[id.index];
      *node = Node{};
      node->generation = id.generation;
    }
    // A node counted nowhere joins under the parent it has now.
    if (node->subtree == 0) node->countedUnder = liveParent(id);
    node->subtree += count;
    id = node->countedUnder;
  }
}

void ColliderTree::add(ObjectId object, std::uint32_t collider) {
  while (nextOwn_.size() <= collider) nextOwn_.push_back(kNone);
  addUp(object, 1);
  Node* node = nodeOf(object);
  if (!node) return;
  nextOwn_[collider] = node->firstOwn;
  node->firstOwn = collider;
}

void ColliderTree::remove(ObjectId object, std::uint32_t collider) {
  Node* node = nodeOf(object);
  if (!node) return;
  std::uint32_t* link = &node->firstOwn;
  while (*link != kNone && *link != collider) link = &nextOwn_[*link];
  if (*link == kNone) return;
  *link = nextOwn_[collider];
  nextOwn_[collider] = kNone;
  subtractUp(object, 1);
}

void ColliderTree::clear() {
  std::fill(nodes_.begin(), nodes_.end(), Node{});
  std::fill(nextOwn_.begin(), nextOwn_.end(), kNone);
}

void ColliderTree::followParents(const std::vector<ObjectId>& changed) {
  // First take every moved subtree off its old parents, then count each under its new one: the
  // old and new chains may cross (a parent and child that swapped places), and adding while a
  // stale link remained could loop through it.
  moved_.clear();
  for (ObjectId id : changed) {
    Node* node = nodeOf(id);
    if (!node || node->subtree == 0 || !engine_->object(id)) continue;
    if (liveParent(id) == node->countedUnder) continue;
    const ObjectId above = node->countedUnder;
    node->countedUnder = {};
    subtractUp(above, node->subtree);
    moved_.push_back(id);
  }
  for (ObjectId id : moved_) {
    Node* node = nodeOf(id);
    const ObjectId parent = liveParent(id);
    node->countedUnder = parent;
    addUp(parent, node->subtree);  // may grow the table: `node` is not used after
  }
}

void ColliderTree::collect(const Object& root, std::vector<std::uint32_t>& out) const {
  const Node* node = nodeOf(root.id());
  if (!node || node->subtree == 0) return;
  std::uint32_t own = 0;
  for (std::uint32_t c = node->firstOwn; c != kNone; c = nextOwn_[c], ++own) out.push_back(c);
  if (node->subtree == own) return;
  for (ObjectId childId : root.transform().childIds())
    if (const Object* child = engine_->object(childId)) collect(*child, out);
}

std::uint32_t ColliderTree::countUnder(ObjectId object) const {
  const Node* node = nodeOf(object);
  return node ? node->subtree : 0;
}

}  // namespace engine
