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
// Finding the colliders under a changed object costs a look at each object on the way down to
// them, not at every object and component of the subtree (collider_tree.h). The static set
// keeps the statics that move every step apart from the still ones (static_set.h), so a moving
// static costs a few places in a small array, not a shift of the big one. A moving collider's
// query costs a binary search in each plus the statics whose lower bound lies within the
// widest static's extent before its own. A static collider's shape fields written by code take
// effect at its next listed change (a move, enable, activation); a moving collider's at once.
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
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/system.h"
#include "platform/physics/broadphase.h"
#include "platform/physics/collider_tree.h"
#include "platform/physics/shapes.h"
#include "platform/physics/static_set.h"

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
  std::size_t registeredCount() const { return registered_; }
  // How many registered colliders the object and its subtree hold, as the world counts them
  // after its last step (tests).
  std::size_t collidersUnder(ObjectId object) const { return tree_.countUnder(object); }
  // How many statics are kept apart as moving every step (tests, benchmarks).
  std::size_t movingStaticCount() const { return statics_.movingCount(); }

 private:
  // A collider registered since the last step, by the world's index for it (a slot of
  // standings_) and its serial, in case the slot was freed and taken again meanwhile.
  struct Entry {
    std::uint32_t collider = 0;
    std::uint32_t serial = 0;
  };
  enum class Kind : std::uint8_t { Out, Moving, Static };
  // What the world holds about a registered collider since it last looked at it.
  struct Standing {
    ComponentId id;
    ObjectId object;
    std::uint32_t serial = 0;  // 0: a free slot
    Kind kind = Kind::Out;
    std::uint64_t seenInStep = 0;  // looked at in this step already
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

  bool stillTakesPart(ComponentId id) const;
  bool live(const Entry& e) const { return standings_[e.collider].serial == e.serial; }
  // Works out the collider's standing again and moves it between the sets.
  void reconsider(std::uint32_t collider, std::uint64_t rigidbodyVersion);
  void refillSets(std::uint64_t rigidbodyVersion);
  void leaveSets(std::uint32_t collider);
  std::vector<std::pair<std::uint32_t, std::uint32_t>>::iterator movingPlace(std::uint32_t serial);
  // A static collider's part for the exact test; false if it is gone.
  bool staticPart(const StaticSet::Member& member, Part& part) const;
  void qualify(std::uint32_t i, std::uint32_t j);
  void tell(ComponentId receiverCollider, Collider& other, bool trigger);

  Engine* engine_;
  std::vector<Standing> standings_;
  std::vector<std::uint32_t> freeStandings_;
  std::size_t registered_ = 0;
  std::vector<Entry> added_;    // registered since the last step
  std::vector<std::pair<std::uint32_t, std::uint32_t>> moving_;  // (serial, collider), ascending
  std::vector<std::pair<std::uint32_t, std::uint32_t>> movingScratch_;
  ColliderTree tree_;
  std::vector<std::uint32_t> found_;  // the colliders under one changed object
  StaticSet statics_;
  bool bulk_ = false;  // the sets are being refilled
  std::uint64_t stepNumber_ = 0;
  std::uint32_t nextSerial_ = 1;
  std::vector<std::uint64_t> nowTouching_;  // this step's contacts; swapped with touching_
  std::vector<ComponentId> receivers_;      // the components told of one contact (tell() does not nest)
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
