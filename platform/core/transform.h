// An object's placement: local position, rotation and scale under its parent.
//
// Every object has exactly one transform, owned by the object. World values are computed from
// the parent chain on request and remembered until a transform of the chain changes: a write
// marks the written transform's subtree stale (stopping at transforms already stale, whose
// subtrees are stale too), so a query of a fresh transform is a flag test, with no walk up the
// chain; a stale one is worked out from its nearest fresh ancestor down. version() changes with
// every write of the local values or the parent (values unique across transforms), so a cache
// of something computed from a chain of transforms stays valid while the chain's versions stand. Euler angles are in
// degrees, applied z, then x, then y. Re-parenting can keep the world placement or the local one.
#pragma once

#include <vector>

#include "platform/core/handle.h"
#include "platform/math/mat4.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace engine {

class Object;
class Engine;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(&owner) {}

  Object& object() const { return *owner_; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const;
  void setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
  }
  void setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    touch();
  }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
  }
  void setLocalEulerAngles(Vec3 degrees);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  Vec3 lossyScale() const;
  void setPosition(Vec3 world);
  void setRotation(Quat world);
  void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  Mat4 localToWorld() const;
  Mat4 worldToLocal() const { return localToWorld().inverse(); }
  Vec3 transformPoint(Vec3 local) const { return localToWorld().transformPoint(local); }
  Vec3 inverseTransformPoint(Vec3 world) const { return worldToLocal().transformPoint(world); }

  // Moves by `delta`, along the object's own axes (Space::Self) or the world's.
  void translate(Vec3 delta, Space space = Space::Self);
  // Turns by Euler angles about the object's own axes (Space::Self) or the world's.
  void rotate(Vec3 eulerDegrees, Space space = Space::Self);
  // Turns by `degrees` about `axis`, an own axis (Space::Self) or a world axis.
  void rotateAround(Vec3 axis, float degrees, Space space = Space::Self);

  Transform* parent() const;
  // keepWorld: the object stays where it is in the world and its local values change.
  void setParent(Transform* parent, bool keepWorld = true);
  std::size_t childCount() const {
    closeChildGaps();
    return children_.size();
  }
  Transform* child(std::size_t index) const;
  // The children in sibling order. Stays valid until a child is added, leaves or is moved.
  const std::vector<ObjectId>& childIds() const {
    closeChildGaps();
    return children_;
  }
  std::size_t siblingIndex() const;
  void setSiblingIndex(std::size_t index);
  bool isChildOf(const Transform& ancestor) const;

  std::uint64_t version() const { return version_; }

  // Takes the local position, rotation and scale of `source` (a copy of an object takes its
  // original's), as one write.
  void copyPlacementFrom(const Transform& source) {
    localPosition_ = source.localPosition_;
    localRotation_ = source.localRotation_;
    localScale_ = source.localScale_;
    touch();
  }

 private:
  // Makes this transform the last child of `parent`'s (the caller has detached it and sets the
  // scene and activity that follow).
  void linkUnder(Object& parent);
  // Every writer of the local values or the parent calls this; it also lists the object with
  // the engine's changes (Engine::changedObjects).
  void touch();
  static inline std::uint64_t lastVersion_ = 0;
  std::uint64_t version_ = ++lastVersion_;
  // The world matrix and rotation, worked out again only while stale (the same formulas, in the
  // same order, as working the chain out on every query). Returns the parent.
  // Invariant: a fresh transform's ancestors are fresh (equally: a stale one's descendants are
  // stale). Cost: a flag test when fresh; the matrices of the stale links otherwise.
  const Transform* refreshWorld() const;
  // Every change of the local values or of the parent calls this (touch() does).
  // Cost: the fresh part of the subtree, each transform once until it is queried again.
  void markWorldStale();
  // The engine's sleepers that this transform's writes wake (Engine::sleep): the head of the
  // list of those watching it, and whether it is a traveller or one of its ancestors.
  mutable std::uint32_t sleepWatchers_ = 0xffffffffu;
  mutable bool carriesTraveller_ = false;
  mutable Mat4 world_;
  mutable Quat worldRotation_;
  mutable bool worldFresh_ = false;
  friend class Engine;
  friend class Object;
  Object* owner_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_ = Vec3::one();
  ObjectId parent_{};
  Object* parentObject_ = nullptr;  // parent_ itself, for the walks up the chain: a parent outlives its children
  // The children in sibling order, each knowing its place (Object::siblingPlace_). A child that
  // leaves leaves a gap (a none id, which every walk of the list skips as it skips the ids of
  // what is gone), so leaving costs the same whatever the number of siblings; the gaps are
  // closed, and the places that move rewritten, before anything reads the list by position
  // (childCount, child, childIds, siblingIndex) or once they are half of it.
  // Order: sibling order; a gap keeps the order of the rest.
  mutable std::vector<ObjectId> children_;
  mutable std::uint32_t childGaps_ = 0;
  void closeChildGaps() const {
    if (childGaps_) closeChildGapsNow();
  }
  void closeChildGapsNow() const;
  // Takes the child at `place` out of the list (its place is checked: a child the list does not
  // hold is left alone).
  void unlinkChild(const Object& child);
  // Writes the places of the objects at list[from, to) (a list of children or of roots).
  static void renumber(const Engine& engine, const std::vector<ObjectId>& list, std::size_t from, std::size_t to);
  // Takes `o` out of a list of roots, closing the gap (roots are few).
  static void unlinkRoot(const Engine& engine, std::vector<ObjectId>& roots, const Object& o);
};

}  // namespace engine
