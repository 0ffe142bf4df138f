// The physics world: in step 4 of every frame it finds the contacts that begin and tells both
// sides, after the finding is complete.
//
// Setup: installPhysics(engine) adds the one PhysicsWorld (taking any collider already made);
// colliders then register on creation and leave on release (collider.h).
//
// The step:
//   1. brings its two sets of colliders that take part (Collider::takesPart) up to date: the
//      moving set (with a rigid body) and the static set. Only colliders under an object the
//      engine lists as changed (Engine::changedObjects), newly registered ones and the moving
//      ones are looked at again; a static collider's shape fields written by code take effect
//      at its next listed change, a moving one's at once;
//   2. finds overlapping bounds: moving against moving (broadphase.h), each moving one against
//      the static set (static_set.h); two statics are never paired;
//   3. keeps the pairs with a rigid body, not both of the same body, whose shapes overlap
//      (shapes.h), and writes those that did not touch in the previous step into a list of
//      events, calling no game code;
//   4. delivers the events: a pair with a trigger calls onTriggerEnter(other collider), a pair
//      of solid colliders onCollisionEnter(Collision: the other's collider, object and tag as
//      they are when that side is told), on every component of both objects. Disabled
//      components hear too; components marked for destruction do not. A collider under a rigid
//      body's object tells its own object.
// A lasting contact is told once; a pair that separates and touches again is told again.
//
// Order: events go in the order of their colliders' registration (by the earlier-made collider
// of the pair, then by the other); within an event the earlier collider's object hears first,
// its components in component order.
//
// Handlers may destroy, deactivate, disable or create anything; nothing is released before
// step 11 and new colliders join from the next step. Each event is checked once as it is
// delivered: if either collider no longer takes part it is skipped and not remembered, so it is
// told when that collider takes part again. A handler's error is logged naming the component
// and its object, and ends only that handler.
//
// Cost: the colliders under changed objects (collider_tree.h) and the moving ones, a binary
// search per moving collider into the statics, and per event two handle checks; the buffers are
// kept between steps, so a steady step allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/system.h"
#include "platform/physics/collider.h"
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
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void physicsStep(Engine& engine) override;

  // Called by Collider::onCreate; adding a collider twice is harmless.
  void add(Collider& collider);
  // Called as the collider is released; a collider not registered is ignored.
  void remove(Collider& collider);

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
    Collider* collider = nullptr;  // registered colliders tell the world when they go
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
  // A contact that began this step, to be told after the finding.
  struct ContactEvent {
    ComponentId first;   // the earlier-registered collider
    ComponentId second;
    std::uint32_t touchingPlace = 0;  // its key's place in nowTouching_
    bool trigger = false;
  };
  static constexpr std::uint64_t kSkipped = 0;  // no pair has key 0: serials start at 1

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
  void findBeginnings();
  void deliver();
  void tell(ComponentId receiverCollider, ComponentId otherCollider, bool trigger);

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
  std::vector<ContactEvent> events_;        // this step's beginnings, in delivery order
  Collision collision_;                     // filled for each side told (delivery does not nest)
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
