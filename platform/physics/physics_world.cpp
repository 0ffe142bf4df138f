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

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(&engine), tree_(engine) {}

void PhysicsWorld::add(Collider& collider) {
  const std::uint32_t known = collider.worldSlot_;
  if (known < standings_.size() && standings_[known].id == collider.id()) return;
  std::uint32_t slot;
  if (!freeStandings_.empty()) {
    slot = freeStandings_.back();
    freeStandings_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(standings_.size());
    standings_.emplace_back();
  }
  Standing& standing = standings_[slot];
  standing = Standing{};
  standing.id = collider.id();
  standing.object = collider.object().id();
  standing.serial = nextSerial_++;
  standing.collider = &collider;
  collider.worldSlot_ = slot;
  collider.world_ = this;
  ++registered_;
  added_.push_back({slot, standing.serial});
  tree_.add(standing.object, slot);
}

PhysicsWorld::~PhysicsWorld() {
  // Colliders that outlive the world must not tell it of their release.
  for (const Standing& standing : standings_)
    if (standing.collider) standing.collider->world_ = nullptr;
}

void PhysicsWorld::remove(Collider& collider) {
  collider.world_ = nullptr;
  const std::uint32_t slot = collider.worldSlot_;
  if (slot >= standings_.size() || !(standings_[slot].id == collider.id())) return;
  --registered_;
  Standing& standing = standings_[slot];
  leaveSets(slot);
  tree_.remove(standing.object, slot);
  standing = Standing{};
  freeStandings_.push_back(slot);
  // Its keys stay in touching_ until the next step makes the list again from that step's
  // contacts: serials are never reused, so they cannot match meanwhile.
}

bool PhysicsWorld::stillTakesPart(ComponentId id) const {
  auto* c = static_cast<Collider*>(engine_->component(id));
  return c && c->takesPart();
}

std::vector<std::pair<std::uint32_t, std::uint32_t>>::iterator PhysicsWorld::movingPlace(std::uint32_t serial) {
  return std::lower_bound(moving_.begin(), moving_.end(), serial,
                          [](const auto& entry, std::uint32_t s) { return entry.first < s; });
}

void PhysicsWorld::leaveSets(std::uint32_t collider) {
  Standing& standing = standings_[collider];
  if (standing.kind == Kind::Moving) {
    auto it = movingPlace(standing.serial);
    if (it != moving_.end() && it->first == standing.serial) moving_.erase(it);
  } else if (standing.kind == Kind::Static) {
    statics_.leave(collider);
  }
  standing.kind = Kind::Out;
}

void PhysicsWorld::reconsider(std::uint32_t collider, std::uint64_t rigidbodyVersion) {
  Standing& standing = standings_[collider];
  if (standing.seenInStep == stepNumber_) return;
  standing.seenInStep = stepNumber_;
  auto* c = static_cast<Collider*>(engine_->component(standing.id));
  Kind now = Kind::Out;
  Collider::Placement placed;
  if (c && c->takesPart()) {
    placed = c->placed(rigidbodyVersion);
    now = placed.body ? Kind::Moving : Kind::Static;
  }
  if (now == Kind::Moving && standing.kind == Kind::Moving) return;
  if (now == Kind::Static && standing.kind == Kind::Static && !bulk_) {
    statics_.update(collider, physics::boundsOf(*placed.shape), stepNumber_);
    return;
  }
  leaveSets(collider);
  if (now == Kind::Static) {
    statics_.place(collider, standing.serial, standing.id, physics::boundsOf(*placed.shape));
    standing.kind = Kind::Static;
  } else if (now == Kind::Moving) {
    moving_.insert(movingPlace(standing.serial), {standing.serial, collider});
    standing.kind = Kind::Moving;
  }
}

void PhysicsWorld::refillSets(std::uint64_t rigidbodyVersion) {
  // Everything may have changed (a scene loaded or unloaded): start the sets and the counts
  // under objects again from what is there now.
  bulk_ = true;
  statics_.beginRefill();
  moving_.clear();
  tree_.clear();
  // Slots in any order: the sets keep their own order, and counts do not depend on it.
  const auto slots = static_cast<std::uint32_t>(standings_.size());
  for (std::uint32_t slot = 0; slot < slots; ++slot) {
    standings_[slot].kind = Kind::Out;
    if (standings_[slot].serial != 0) tree_.add(standings_[slot].object, slot);
  }
  for (std::uint32_t slot = 0; slot < slots; ++slot)
    if (standings_[slot].serial != 0) reconsider(slot, rigidbodyVersion);
  bulk_ = false;
  statics_.endRefill();
}

bool PhysicsWorld::staticPart(const StaticSet::Member& member, Part& part) const {
  auto* c = static_cast<Collider*>(engine_->component(member.id));
  if (!c) return false;
  part.id = member.id;
  part.serial = member.serial;
  part.body = nullptr;
  part.trigger = c->isTrigger;
  part.shape = c->placedShape();
  return true;
}

void PhysicsWorld::qualify(std::uint32_t i, std::uint32_t j) {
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
}

void PhysicsWorld::physicsStep(Engine& engine) {
  counts_ = {};
  ++stepNumber_;

  // 1. Who takes part, where: only what changed is looked at again.
  const std::uint64_t rigidbodyVersion = engine.typeVersion(typeid(Rigidbody));
  if (engine.everythingChanged()) {
    refillSets(rigidbodyVersion);
  } else {
    for (const Entry& e : added_)
      if (live(e)) reconsider(e.collider, rigidbodyVersion);
    const std::vector<ObjectId>& changed = engine.changedObjects();
    tree_.followParents(changed);
    for (ObjectId id : changed) {
      const Object* o = engine.object(id);
      if (!o) continue;
      found_.clear();
      tree_.collect(*o, found_);
      for (std::uint32_t collider : found_) reconsider(collider, rigidbodyVersion);
    }
    // Moving colliders are few and move: looked at every step.
    movingScratch_ = moving_;
    for (const auto& [serial, collider] : movingScratch_) reconsider(collider, rigidbodyVersion);
  }
  statics_.prepare(stepNumber_);
  added_.clear();

  parts_.clear();
  proxies_.clear();
  for (const auto& [serial, collider] : moving_) {
    const ComponentId id = standings_[collider].id;
    auto* c = static_cast<Collider*>(engine.component(id));
    Part part;
    part.id = id;
    part.serial = serial;
    const Collider::Placement placed = c->placed(rigidbodyVersion);
    part.body = placed.body;
    part.trigger = c->isTrigger;
    part.shape = *placed.shape;
    proxies_.push_back({serial, physics::boundsOf(part.shape), true});
    parts_.push_back(std::move(part));
  }
  counts_.colliders = parts_.size() + statics_.size();

  // 2-3. Overlapping bounds, then the pairs that qualify and really touch.
  broadphase_.update(proxies_);
  candidates_.clear();
  broadphase_.forEachOverlap([this](std::uint32_t i, std::uint32_t j) { qualify(i, j); });
  const std::size_t movingCount = parts_.size();
  for (std::size_t m = 0; m < movingCount; ++m) {
    statics_.forEachOverlapping(proxies_[m].bounds, [&](const StaticSet::Member& member) {
      Part part;
      if (!staticPart(member, part)) return;
      parts_.push_back(std::move(part));
      qualify(static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(parts_.size() - 1));
    });
  }
  std::sort(candidates_.begin(), candidates_.end(),
            [](const Candidate& x, const Candidate& y) { return x.key < y.key; });
  counts_.contacts = candidates_.size();

  // 4. What began: found in full before any handler runs, then told.
  findBeginnings();
  deliver();
  // Keys of pairs skipped at delivery were blanked; the rest stay in ascending order.
  nowTouching_.erase(std::remove(nowTouching_.begin(), nowTouching_.end(), kSkipped), nowTouching_.end());
  touching_.swap(nowTouching_);
}

void PhysicsWorld::findBeginnings() {
  nowTouching_.clear();
  events_.clear();
  for (const Candidate& c : candidates_) {
    if (!std::binary_search(touching_.begin(), touching_.end(), c.key))
      events_.push_back({parts_[c.first].id, parts_[c.second].id, static_cast<std::uint32_t>(nowTouching_.size()),
                         c.trigger});
    nowTouching_.push_back(c.key);
  }
}

void PhysicsWorld::deliver() {
  // Handlers may add colliders (they join next step) or mark, deactivate and disable anything;
  // nothing is released before step 11. So one check per event sees what earlier handlers did.
  for (const ContactEvent& e : events_) {
    if (!stillTakesPart(e.first) || !stillTakesPart(e.second)) {
      nowTouching_[e.touchingPlace] = kSkipped;
      continue;
    }
    ++counts_.reported;
    tell(e.first, e.second, e.trigger);
    tell(e.second, e.first, e.trigger);
  }
}

void PhysicsWorld::tell(ComponentId receiverCollider, ComponentId otherCollider, bool trigger) {
  Component* receiver = engine_->component(receiverCollider);
  auto* other = static_cast<Collider*>(engine_->component(otherCollider));
  if (!receiver || !other) return;
  Object& object = receiver->object();
  if (!trigger) {
    collision_.collider = Ref<Collider>(other);
    collision_.object = ObjectRef(&other->object());
    collision_.tag = other->object().tag();
  }
  // The components on the object when the contact is told: handlers may add more (appended,
  // they hear from the next contact), and none is released before step 11.
  const std::vector<ComponentId>& ids = object.componentIds();
  const std::size_t count = ids.size();
  for (std::size_t i = 0; i < count && i < ids.size(); ++i) {
    Component* c = engine_->component(ids[i]);
    if (!c || c->isMarkedForDestruction()) continue;
    try {
      if (trigger)
        c->onTriggerEnter(*other);
      else
        c->onCollisionEnter(collision_);
    } catch (const std::exception& e) {
      log::error(handlerFailure(trigger ? "onTriggerEnter" : "onCollisionEnter", *c, e.what()));
    }
  }
  engine_->notice(object);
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
