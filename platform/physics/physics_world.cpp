#include "platform/physics/physics_world.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace engine {

namespace {

std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
  return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(&engine) {}

void PhysicsWorld::add(Collider& collider) {
  if (!serialOf_.emplace(collider.id(), nextSerial_).second) return;
  entries_.push_back({collider.id(), nextSerial_});
  ++nextSerial_;
}

void PhysicsWorld::componentDestroyed(ComponentId id) {
  auto it = serialOf_.find(id);
  if (it == serialOf_.end()) return;
  const std::uint32_t serial = it->second;
  serialOf_.erase(it);
  needsCompact_ = true;
  // Serials are never reused, so a stale key could not match again; dropping it keeps the
  // contact list as small as the contacts.
  touching_.erase(std::remove_if(touching_.begin(), touching_.end(),
                                 [serial](std::uint64_t key) {
                                   return std::uint32_t(key >> 32) == serial || std::uint32_t(key) == serial;
                                 }),
                  touching_.end());
}

void PhysicsWorld::compact() {
  if (!needsCompact_) return;
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [this](const Entry& e) { return serialOf_.find(e.id) == serialOf_.end(); }),
                 entries_.end());
  needsCompact_ = false;
}

bool PhysicsWorld::stillTakesPart(ComponentId id) const {
  auto* c = static_cast<Collider*>(engine_->component(id));
  return c && c->takesPart();
}

void PhysicsWorld::physicsStep(Engine& engine) {
  compact();
  counts_ = {};

  // 1. Who takes part, where.
  parts_.clear();
  proxies_.clear();
  const std::uint64_t rigidbodyVersion = engine.typeVersion(typeid(Rigidbody));
  for (const Entry& e : entries_) {
    // Only colliders are registered, and a slot's generation changes when it is freed.
    auto* c = static_cast<Collider*>(engine.component(e.id));
    if (!c || !c->takesPart()) continue;
    Part part;
    part.id = e.id;
    part.serial = e.serial;
    part.body = c->placedRigidbody(rigidbodyVersion);
    part.trigger = c->isTrigger;
    part.shape = c->placedShape();
    proxies_.push_back({e.serial, physics::boundsOf(part.shape), true});
    parts_.push_back(std::move(part));
  }
  counts_.colliders = parts_.size();

  // 2-3. Overlapping bounds, then the pairs that qualify and really touch.
  broadphase_.update(proxies_);
  candidates_.clear();
  broadphase_.forEachOverlap([this](std::uint32_t i, std::uint32_t j) {
    ++counts_.boundsPairs;
    const Part& a = parts_[i];
    const Part& b = parts_[j];
    if (!a.body && !b.body) return;  // two static colliders never report
    if (a.body == b.body) return;    // one body's own colliders do not touch each other
    if (!physics::overlaps(a.shape, b.shape)) return;
    Candidate c;
    c.key = pairKey(a.serial, b.serial);
    c.first = a.serial < b.serial ? i : j;
    c.second = a.serial < b.serial ? j : i;
    c.trigger = a.trigger || b.trigger;
    candidates_.push_back(c);
  });
  std::sort(candidates_.begin(), candidates_.end(),
            [](const Candidate& x, const Candidate& y) { return x.key < y.key; });
  counts_.contacts = candidates_.size();

  // 4. Report what began. Handlers may add colliders (they join next step) or create and
  // destroy objects (destruction waits for step 11), so parts_ stays valid throughout; what a
  // handler switched off is seen by the check before each pair.
  std::vector<std::uint64_t>& nowTouching = nowTouching_;
  nowTouching.clear();
  for (const Candidate& c : candidates_) {
    if (std::binary_search(touching_.begin(), touching_.end(), c.key)) {
      nowTouching.push_back(c.key);
      continue;
    }
    const ComponentId first = parts_[c.first].id, second = parts_[c.second].id;
    if (!stillTakesPart(first) || !stillTakesPart(second)) continue;
    nowTouching.push_back(c.key);
    ++counts_.reported;
    auto* firstCollider = static_cast<Collider*>(engine.component(first));
    auto* secondCollider = static_cast<Collider*>(engine.component(second));
    tell(first, *secondCollider, c.trigger);
    // The first side's handlers may have destroyed the second collider outright (a scene
    // unload inside a handler); everything else leaves it in place until step 11.
    if (engine.component(second) && engine.component(first)) tell(second, *firstCollider, c.trigger);
  }
  touching_.swap(nowTouching);
}

void PhysicsWorld::tell(ComponentId receiverCollider, Collider& other, bool trigger) {
  Component* receiver = engine_->component(receiverCollider);
  if (!receiver) return;
  Object& object = receiver->object();
  Collision collision;
  if (!trigger) {
    collision.collider = Ref<Collider>(&other);
    collision.object = ObjectRef(&other.object());
    collision.tag = other.object().tag();
  }
  const std::vector<ComponentId> ids = object.componentIds();  // handlers may add components
  for (ComponentId id : ids) {
    Component* c = engine_->component(id);
    if (!c || c->isMarkedForDestruction()) continue;
    try {
      if (trigger)
        c->onTriggerEnter(other);
      else
        c->onCollisionEnter(collision);
    } catch (const std::exception& e) {
      log::error(std::string(trigger ? "onTriggerEnter" : "onCollisionEnter") + " of " + std::string(c->typeName()) +
                 " on '" + object.path() + "' failed: " + e.what());
    }
  }
}

PhysicsWorld& installPhysics(Engine& engine) {
  if (PhysicsWorld* existing = engine.system<PhysicsWorld>()) return *existing;
  PhysicsWorld& world = engine.addSystem(std::make_unique<PhysicsWorld>(engine));
  // Colliders made before the world existed: take them in scene order.
  engine.forEachObject(
      [&](Object& o) {
        for (Collider* c : o.getAll<Collider>()) world.add(*c);
      },
      true);
  return world;
}

void registerPhysicsComponents(ComponentRegistry& registry) {
  registry.add<BoxCollider>();
  registry.add<SphereCollider>();
  registry.add<CapsuleCollider>();
  registry.add<Rigidbody>();
}

}  // namespace engine
