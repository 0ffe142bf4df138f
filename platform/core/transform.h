// An object's placement: local position, rotation and scale under its parent.
//
// Every object has exactly one transform, owned by the object. World values are computed from
// the parent chain on request and remembered until a transform of the chain changes (the
// hierarchy is shallow in this game). version() changes with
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
  std::size_t childCount() const { return children_.size(); }
  Transform* child(std::size_t index) const;
  const std::vector<ObjectId>& childIds() const { return children_; }
  std::size_t siblingIndex() const;
  void setSiblingIndex(std::size_t index);
  bool isChildOf(const Transform& ancestor) const;

  std::uint64_t version() const { return version_; }

 private:
  // Every writer of the local values or the parent calls this.
  // (and lists the object with the engine's changes: Engine::changedObjects).
  void touch();
  static inline std::uint64_t lastVersion_ = 0;
  std::uint64_t version_ = ++lastVersion_;
  // The world matrix and rotation, worked out again only when this transform's version or its
  // parent's cache (worldStamp_, unique per working-out) changed since. Returns the parent.
  // Cost: a walk up the chain comparing versions; the matrices only where something changed.
  const Transform* refreshWorld() const;
  mutable Mat4 world_;
  mutable Quat worldRotation_;
  mutable std::uint64_t worldVersion_ = 0, worldParentStamp_ = 0, worldStamp_ = 0;
  friend class Engine;
  friend class Object;
  Object* owner_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_ = Vec3::one();
  ObjectId parent_{};
  Object* parentObject_ = nullptr;  // parent_ itself, for the walks up the chain: a parent outlives its children
  std::vector<ObjectId> children_;
};

}  // namespace engine
