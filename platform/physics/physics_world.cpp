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
  Standing standing;
  standing.serial = nextSerial_;
  if (!standing_.emplace(collider.id(), standing).second) return;
  entries_.push_back({collider.id(), nextSerial_});
  added_.push_back(collider.id());
  ++nextSerial_;
}

void PhysicsWorld::componentDestroyed(ComponentId id) {
  auto it = standing_.find(id);
  if (it == standing_.end()) return;
  const std::uint32_t serial = it->second.serial;
  leaveSets(it->second);
  standing_.erase(it);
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
                                [this](const Entry& e) { return standing_.find(e.id) == standing_.end(); }),
                 entries_.end());
  needsCompact_ = false;
}

bool PhysicsWorld::stillTakesPart(ComponentId id) const {
  auto* c = static_cast<Collider*>(engine_->component(id));
  return c && c->takesPart();
}

namespace {

float along(Vec3 v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

template <class Proxy>
bool staticBefore(const Proxy& p, float low, std::uint32_t serial) {
  return p.low < low || (p.low == low && p.serial < serial);
}

}  // namespace

std::vector<std::pair<std::uint32_t, ComponentId>>::iterator PhysicsWorld::movingPlace(std::uint32_t serial) {
  return std::lower_bound(moving_.begin(), moving_.end(), serial,
                          [](const auto& entry, std::uint32_t s) { return entry.first < s; });
}

void PhysicsWorld::leaveSets(Standing& standing) {
  if (standing.kind == Kind::Moving) {
    auto it = movingPlace(standing.serial);
    if (it != moving_.end() && it->first == standing.serial) moving_.erase(it);
  } else if (standing.kind == Kind::Static && !bulk_) {
    if (auto it = findStatic(standing); it != statics_.end()) statics_.erase(it);
  }
  standing.kind = Kind::Out;
}

void PhysicsWorld::placeStatic(ComponentId id, Standing& standing, const physics::Aabb& bounds) {
  StaticProxy proxy;
  proxy.low = along(bounds.min, axis_);
  proxy.high = along(bounds.max, axis_);
  proxy.serial = standing.serial;
  proxy.id = id;
  proxy.bounds = bounds;
  standing.low = proxy.low;
  standing.kind = Kind::Static;
  widestStatic_ = std::max(widestStatic_, proxy.high - proxy.low);
  if (bulk_) {
    statics_.push_back(proxy);
    return;
  }
  auto it = std::lower_bound(statics_.begin(), statics_.end(), proxy, [](const StaticProxy& p, const StaticProxy& q) {
    return staticBefore(p, q.low, q.serial);
  });
  statics_.insert(it, proxy);
}

std::vector<PhysicsWorld::StaticProxy>::iterator PhysicsWorld::findStatic(const Standing& standing) {
  auto it = std::lower_bound(statics_.begin(), statics_.end(), standing,
                             [](const StaticProxy& p, const Standing& s) { return staticBefore(p, s.low, s.serial); });
  if (it == statics_.end() || it->serial != standing.serial)  // a key that does not order (NaN bounds)
    it = std::find_if(statics_.begin(), statics_.end(), [&](const StaticProxy& p) { return p.serial == standing.serial; });
  return it;
}

void PhysicsWorld::moveStatic(ComponentId id, Standing& standing, const physics::Aabb& bounds) {
  auto it = findStatic(standing);
  if (it == statics_.end()) {
    placeStatic(id, standing, bounds);
    return;
  }
  // Things that move a little move a few places: shift the ones in between, not the array.
  StaticProxy proxy = *it;
  proxy.bounds = bounds;
  proxy.low = along(bounds.min, axis_);
  proxy.high = along(bounds.max, axis_);
  standing.low = proxy.low;
  widestStatic_ = std::max(widestStatic_, proxy.high - proxy.low);
  auto before = [](const StaticProxy& p, const StaticProxy& q) { return staticBefore(p, q.low, q.serial); };
  if (it != statics_.begin() && before(proxy, *(it - 1))) {
    auto to = std::upper_bound(statics_.begin(), it, proxy, before);
    std::move_backward(to, it, it + 1);
    *to = proxy;
  } else if (it + 1 != statics_.end() && before(*(it + 1), proxy)) {
    auto to = std::lower_bound(it + 1, statics_.end(), proxy, before);
    std::move(it + 1, to, it);
    *(to - 1) = proxy;
  } else {
    *it = proxy;
  }
}

void PhysicsWorld::reconsider(ComponentId id, Standing& standing, std::uint64_t rigidbodyVersion) {
  if (standing.seenInStep == stepNumber_) return;
  standing.seenInStep = stepNumber_;
  auto* c = static_cast<Collider*>(engine_->component(id));
  Kind now = Kind::Out;
  if (c && c->takesPart()) now = c->placedRigidbody(rigidbodyVersion) ? Kind::Moving : Kind::Static;
  if (now == Kind::Moving && standing.kind == Kind::Moving) return;
  if (now == Kind::Static && standing.kind == Kind::Static && !bulk_) {
    moveStatic(id, standing, physics::boundsOf(c->placedShape()));
    return;
  }
  leaveSets(standing);
  if (now == Kind::Static) {
    placeStatic(id, standing, physics::boundsOf(c->placedShape()));
  } else if (now == Kind::Moving) {
    auto it = movingPlace(standing.serial);
    moving_.insert(it, {standing.serial, id});
    standing.kind = Kind::Moving;
  }
}

void PhysicsWorld::reconsiderTree(const Object& root, std::uint64_t rigidbodyVersion) {
  for (ComponentId id : root.componentIds())
    if (auto it = standing_.find(id); it != standing_.end()) reconsider(id, it->second, rigidbodyVersion);
  const Transform& t = root.transform();
  for (std::size_t i = 0; i < t.childCount(); ++i)
    if (const Transform* child = t.child(i)) reconsiderTree(child->object(), rigidbodyVersion);
}

void PhysicsWorld::rebuildStatics() {
  // The axis along which the static bounds spread the most, for the whole set.
  double sum[3] = {0, 0, 0}, sum2[3] = {0, 0, 0};
  for (const StaticProxy& p : statics_) {
    Vec3 c = (p.bounds.min + p.bounds.max) * 0.5f;
    for (int a = 0; a < 3; ++a) {
      sum[a] += along(c, a);
      sum2[a] += double(along(c, a)) * along(c, a);
    }
  }
  if (statics_.size() >= 2) {
    const double n = double(statics_.size());
    int best = 2;
    double bestVar = -1;
    for (int a = 0; a < 3; ++a) {
      double var = sum2[a] / n - (sum[a] / n) * (sum[a] / n);
      if (var > bestVar) best = a, bestVar = var;
    }
    axis_ = best;
  }
  widestStatic_ = 0.f;
  for (StaticProxy& p : statics_) {
    p.low = along(p.bounds.min, axis_);
    p.high = along(p.bounds.max, axis_);
    widestStatic_ = std::max(widestStatic_, p.high - p.low);
    standing_[p.id].low = p.low;
  }
  std::sort(statics_.begin(), statics_.end(),
            [](const StaticProxy& p, const StaticProxy& q) { return staticBefore(p, q.low, q.serial); });
}

bool PhysicsWorld::staticPart(const StaticProxy& proxy, Part& part) const {
  auto* c = static_cast<Collider*>(engine_->component(proxy.id));
  if (!c) return false;
  part.id = proxy.id;
  part.serial = proxy.serial;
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
  compact();
  counts_ = {};
  ++stepNumber_;

  // 1. Who takes part, where: only what changed is looked at again.
  const std::uint64_t rigidbodyVersion = engine.typeVersion(typeid(Rigidbody));
  if (engine.everythingChanged()) {
    bulk_ = true;
    statics_.clear();
    moving_.clear();
    for (auto& [id, standing] : standing_) standing.kind = Kind::Out;
    for (const Entry& e : entries_) reconsider(e.id, standing_[e.id], rigidbodyVersion);
    bulk_ = false;
    rebuildStatics();
  } else {
    for (ComponentId id : added_)
      if (auto it = standing_.find(id); it != standing_.end()) reconsider(id, it->second, rigidbodyVersion);
    for (ObjectId id : engine.changedObjects())
      if (const Object* o = engine.object(id)) reconsiderTree(*o, rigidbodyVersion);
    // Moving colliders are few and move: looked at every step.
    movingScratch_ = moving_;
    for (const auto& [serial, id] : movingScratch_)
      if (auto it = standing_.find(id); it != standing_.end()) reconsider(id, it->second, rigidbodyVersion);
  }
  added_.clear();

  parts_.clear();
  proxies_.clear();
  for (const auto& [serial, id] : moving_) {
    auto* c = static_cast<Collider*>(engine.component(id));
    Part part;
    part.id = id;
    part.serial = serial;
    part.body = c->placedRigidbody(rigidbodyVersion);
    part.trigger = c->isTrigger;
    part.shape = c->placedShape();
    proxies_.push_back({serial, physics::boundsOf(part.shape), true});
    parts_.push_back(std::move(part));
  }
  counts_.colliders = parts_.size() + statics_.size();

  // 2-3. Overlapping bounds, then the pairs that qualify and really touch.
  broadphase_.update(proxies_);
  candidates_.clear();
  broadphase_.forEachOverlap([this](std::uint32_t i, std::uint32_t j) { qualify(i, j); });
  // Margins cover the rounding of high - low, so no static that reaches the query is skipped.
  const float reach = widestStatic_ * 1.0001f + 1e-3f;
  const std::size_t movingCount = parts_.size();
  for (std::size_t m = 0; m < movingCount; ++m) {
    const physics::Aabb bounds = proxies_[m].bounds;
    const float low = along(bounds.min, axis_), high = along(bounds.max, axis_);
    auto it = std::lower_bound(statics_.begin(), statics_.end(), low - reach,
                               [](const StaticProxy& p, float key) { return p.low < key; });
    for (; it != statics_.end() && !(it->low > high); ++it) {
      if (!it->bounds.overlaps(bounds)) continue;
      Part part;
      if (!staticPart(*it, part)) continue;
      parts_.push_back(std::move(part));
      qualify(static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(parts_.size() - 1));
    }
  }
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
