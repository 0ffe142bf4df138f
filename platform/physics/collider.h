// Colliders: the shapes that physics compares each frame, and the contact record it hands out.
//
// A collider is a component whose shape is authored in its object's space (a centre and a size)
// and follows the object's transform, scale included. It takes part in contacts while it is
// enabled, its object is active in the hierarchy and neither is marked for destruction.
// `isTrigger` chooses which handler a contact raises: a pair with a trigger raises
// onTriggerEnter, a pair of solid colliders raises onCollisionEnter; either way only when at
// least one of the two carries a rigid body (rigidbody.h). A collider registers itself with the
// engine's PhysicsWorld when it is created and leaves it when it is released (physics_world.h).
//
// Scale: a box scales along each of its axes; a sphere's radius takes the largest of the three
// scales; a capsule's height takes the scale along its axis and its radius the larger of the
// other two.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/math/vec.h"
#include "platform/physics/shapes.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{};  // in the object's space

  // The shape in world space at the transform of this moment.
  virtual physics::WorldShape worldShape() const = 0;
  physics::Aabb bounds() const { return physics::boundsOf(worldShape()); }

  // The rigid body that carries this collider: an enabled one on its object or on the nearest
  // ancestor that has one. None for a static collider.
  Rigidbody* attachedRigidbody() const;
  // Enabled, on an object active in the hierarchy, and not on its way out.
  bool takesPart() const;

  // worldShape() and attachedRigidbody() as the physics step reads them: remembered, and
  // computed again (by the same code, so to the same bits) only when what they depend on
  // changed: the shape when a transform of the chain from this object to its root or a shape
  // field did; the body when an object of that chain was replaced (a new parent) or the set of
  // enabled rigid bodies (`rigidbodyVersion`, Engine::typeVersion of Rigidbody) changed. A
  // collider that moves thus keeps its body without looking for it again.
  const physics::WorldShape& placedShape() const;
  Rigidbody* placedRigidbody(std::uint64_t rigidbodyVersion) const;
  // Both, for one walk of the chain.
  struct Placement {
    Rigidbody* body = nullptr;
    const physics::WorldShape* shape = nullptr;
  };
  Placement placed(std::uint64_t rigidbodyVersion) const;

  void onCreate() override;
  ~Collider() override;

 protected:
  // The authored values worldShape() reads besides the transform.
  struct ShapeFields {
    Vec3 center{}, size{};
    float radius = 0.f, height = 0.f;
    int direction = 0;
    bool operator==(const ShapeFields&) const = default;
  };
  virtual ShapeFields shapeFields() const = 0;

 private:
  static constexpr int kMaxCachedDepth = 8;
  struct ChainLink {
    std::uint64_t version = 0;  // of the object's transform
    ObjectId object;
  };
  // The chain from this object up; false when it is too deep to cache.
  bool chainLinks(ChainLink (&out)[kMaxCachedDepth], int* depth) const;
  // Re-caches the chain and drops what its changes touch: the shape when a version changed,
  // the body when an object did.
  void keepChain() const;
  // The remembered shape and body, worked out again if dropped; after keepChain().
  const physics::WorldShape& shapeAfterChain() const;
  Rigidbody* bodyAfterChain(std::uint64_t rigidbodyVersion) const;

  mutable ChainLink chain_[kMaxCachedDepth] = {};
  mutable int chainDepth_ = -1;  // -1: nothing cached
  mutable ShapeFields shapeFields_{};
  mutable physics::WorldShape shape_{};
  mutable bool shapeValid_ = false;
  mutable bool bodyValid_ = false;
  mutable std::uint64_t bodyVersion_ = 0;
  mutable ComponentId body_{};

  friend class PhysicsWorld;
  std::uint32_t worldSlot_ = UINT32_MAX;  // the physics world's index for it, once registered
  PhysicsWorld* world_ = nullptr;         // the world it is registered with
};

class BoxCollider : public Collider {
  ENGINE_COMPONENT(BoxCollider)
 public:
  Vec3 size = Vec3::one();  // full edge lengths, in the object's space

  physics::WorldShape worldShape() const override;
  ShapeFields shapeFields() const override { return {center, size, 0.f, 0.f, 0}; }
  static void declareFields(FieldList<BoxCollider>& f);
};

class SphereCollider : public Collider {
  ENGINE_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;

  physics::WorldShape worldShape() const override;
  ShapeFields shapeFields() const override { return {center, {}, radius, 0.f, 0}; }
  static void declareFields(FieldList<SphereCollider>& f);
};

class CapsuleCollider : public Collider {
  ENGINE_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2.f;  // end to end, caps included; never less than the diameter
  int direction = 1;   // the axis it lies along in the object's space: 0 x, 1 y, 2 z

  physics::WorldShape worldShape() const override;
  ShapeFields shapeFields() const override { return {center, {}, radius, height, direction}; }
  static void declareFields(FieldList<CapsuleCollider>& f);
};

// What onCollisionEnter hands to each side: the other party, as it was when the contact began.
struct Collision {
  Ref<Collider> collider;  // the other party's collider
  ObjectRef object;        // the other party's object
  std::string tag;         // the other party's tag

  Collider* otherCollider() const { return collider.get(); }
  Object* otherObject() const { return object.get(); }
  const std::string& otherTag() const { return tag; }
  bool compareTag(std::string_view t) const { return tag == t; }
  // The other party's transform and rigid body, or none.
  Transform* transform() const { return object.transform(); }
  Rigidbody* rigidbody() const;
};

}  // namespace engine
