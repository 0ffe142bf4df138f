// The physics world: finds the contacts that begin each frame and tells both sides.
//
// Lifecycle: installPhysics(engine) adds one PhysicsWorld to the engine (it takes any collider
// already created); from then on colliders register themselves when created. In step 4 of
// every frame the world
//   1. brings its two sets of colliders that take part (Collider::takesPart) up to date: the
//      moving set (colliders with a rigid body, Collider::placedRigidbody) and the static set
//      (the others). Only the colliders under an object the engine lists as changed
//      (Engine::changedObjects: activity, enabled state, destruction mark, components, parent,
//      transform), newly registered ones and the moving ones are looked at again; the others
//      keep their standing and, if static, their bounds;
//   2. finds overlapping bounds: moving against moving with a sort-and-sweep broadphase
//      (broadphase.h), each moving one against the static set by a binary search along its
//      axis and a scan forward. Two static colliders are never paired;
//   3. keeps the pairs with at least one rigid body, not both of the same body, whose exact
//      shapes overlap (shapes.h),
//   4. reports each pair that did not overlap in the previous step: a pair with a trigger calls
//      onTriggerEnter(other collider) on every component of both objects, a pair of solid
//      colliders calls onCollisionEnter(Collision) with the other party's collider, object and
//      tag. Disabled components hear it too, as contacts are the object's news, not a step;
//      components marked for destruction do not. Colliders under a rigid body's object tell
//      their own object, not the body's.
// A lasting contact is reported once; a pair that separates and touches again is reported again.
//
// Static set: sorted by (lower bound along its axis, serial). Cost: a change moves the entry
// (a binary search and a shift of the array); a moving collider's query costs a binary search
// plus the statics whose lower bound lies within the widest static's extent before its own.
// A static collider's shape fields written by code take effect at its next listed change (a
// move, enable, activation); a moving collider's at once.
//
// Order: pairs are reported in the order of their colliders' registration (the earlier-made
// collider of a pair first, then by the other), and within a pair the earlier collider's
// object hears first, its components in component order. So one run's trace is the next's.
//
// Contacts and handlers that change the world: a handler may destroy, deactivate or disable
// anything. Before each pair is told, both colliders are checked again; a pair one of whose
// colliders no longer takes part (destroyed, marked for destruction, deactivated, disabled) in
// this step is skipped and not remembered, so it reports if it still touches when it takes part
// again. A handler's error is logged with the handler's component and ends only that handler.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/system.h"
#include "platform/physics/broadphase.h"
#include "platform/physics/shapes.h"

namespace engine {

class Engine;
class Object;
class Collider;
class ComponentRegistry;
class Rigidbody;

class PhysicsWorld : public EngineSystem {
 public:
  struct StepCounts {
    std::size_t colliders = 0;       // taking part this step
    std::size_t boundsPairs = 0;     // overlapping bounds found by the broadphase
    std::size_t contacts = 0;        // qualifying pairs whose shapes overlap
    std::size_t reported = 0;        // of those, the ones reported as beginning
  };

  explicit PhysicsWorld(Engine& engine);

  void physicsStep(Engine& engine) override;
  void componentDestroyed(ComponentId id) override;

  // Called by Collider::onCreate; adding a collider twice is harmless.
  void add(Collider& collider);

  const StepCounts& lastStep() const { return counts_; }
  std::size_t registeredCount() const { return standing_.size(); }

 private:
  struct Entry {
    ComponentId id;
    std::uint32_t serial;
  };
  enum class Kind : std::uint8_t { Out, Moving, Static };
  // What the world holds about a registered collider since it last looked at it.
  struct Standing {
    std::uint32_t serial = 0;
    Kind kind = Kind::Out;
    std::uint64_t seenInStep = 0;  // looked at in this step already
    float low = 0.f;               // a static's sort key (its entry in statics_)
  };
  // A member of the static set.
  struct StaticProxy {
    float low = 0.f, high = 0.f;  // bounds along axis_
    std::uint32_t serial = 0;
    ComponentId id;
    physics::Aabb bounds;
  };
  // A collider that takes part in this step.
  struct Part {
    ComponentId id;
    std::uint32_t serial = 0;
    const Rigidbody* body = nullptr;
    bool trigger = false;
    physics::WorldShape shape;
  };
  struct Candidate {
    std::uint64_t key = 0;          // (lower serial << 32) | higher serial
    std::uint32_t first = 0;        // index in parts_ of the lower serial
    std::uint32_t second = 0;
    bool trigger = false;
  };

  void compact();
  bool stillTakesPart(ComponentId id) const;
  // Works out the collider's standing again and moves it between the sets.
  void reconsider(ComponentId id, Standing& standing, std::uint64_t rigidbodyVersion);
  void reconsiderTree(const Object& root, std::uint64_t rigidbodyVersion);
  void leaveSets(Standing& standing);
  void placeStatic(ComponentId id, Standing& standing, const physics::Aabb& bounds);
  void moveStatic(ComponentId id, Standing& standing, const physics::Aabb& bounds);
  std::vector<StaticProxy>::iterator findStatic(const Standing& standing);
  std::vector<std::pair<std::uint32_t, ComponentId>>::iterator movingPlace(std::uint32_t serial);
  void rebuildStatics();
  // A static collider's part for the exact test; false if it is gone.
  bool staticPart(const StaticProxy& proxy, Part& part) const;
  void qualify(std::uint32_t i, std::uint32_t j);
  void tell(ComponentId receiverCollider, Collider& other, bool trigger);

  Engine* engine_;
  std::vector<Entry> entries_;  // registration order, so ascending serials
  std::unordered_map<ComponentId, Standing> standing_;
  std::vector<ComponentId> added_;  // registered since the last step
  std::vector<std::pair<std::uint32_t, ComponentId>> moving_;  // ascending serials
  std::vector<std::pair<std::uint32_t, ComponentId>> movingScratch_;
  std::vector<StaticProxy> statics_;  // Order: (low, serial)
  int axis_ = 2;
  float widestStatic_ = 0.f;  // the largest high - low in statics_ since the last rebuild
  bool bulk_ = false;         // statics_ is being refilled: appended, sorted at the end
  std::uint64_t stepNumber_ = 0;
  std::uint32_t nextSerial_ = 1;
  std::vector<std::uint64_t> nowTouching_;  // this step's contacts; swapped with touching_
  bool needsCompact_ = false;
  physics::SweepAndPrune broadphase_;
  std::vector<physics::SweepAndPrune::Proxy> proxies_;  // parallel to parts_
  std::vector<Part> parts_;
  std::vector<Candidate> candidates_;
  std::vector<std::uint64_t> touching_;  // sorted keys of the pairs in contact after last step
  StepCounts counts_;
};

// Adds the physics world to the engine (once; a second call returns the first world).
PhysicsWorld& installPhysics(Engine& engine);

// BoxCollider, SphereCollider, CapsuleCollider, Rigidbody.
void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
