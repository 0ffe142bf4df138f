/*
 * Turns a box, sphere or capsule authored in its object's space into a world-space shape, and
 * remembers both that shape and the rigid body carrying it between reads. A cached read first
 * walks the transform chain in keepChain(), which drops the results that the chain's changes
 * touch. shapeAfterChain() and bodyAfterChain() then recompute what was dropped, or what a changed
 * field or rigid body version has outdated. Neither looks at the chain's links itself, so
 * keepChain() must run before them.
 */
#include "platform/core/field_traits.h"
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace engine {

namespace {

// The object's placement as an origin and three axis vectors whose lengths are the scales
// along them (parent scales included).
struct Frame {
  Vec3 origin;
  Vec3 column[3];
};

Frame frameOf(const Transform& t) {
  Mat4 m = t.localToWorld();
  return {m.transformPoint(Vec3::zero()),
          {m.transformDirection(Vec3::right()), m.transformDirection(Vec3::up()), m.transformDirection(Vec3::forward())}};
}

const Vec3 kUnitAxes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};

float axisComponent(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// The columns carry rotation and scale together: with origin (5, 0, 0), no rotation and an x scale
// of 2, local (1, 0, 0) lands at (7, 0, 0).
Vec3 placePoint(const Frame& f, Vec3 local) {
  return f.origin + f.column[0] * local.x + f.column[1] * local.y + f.column[2] * local.z;
}

}  // namespace

// Walks from the object to its root; a disabled body is passed over and the search goes on upward.
Rigidbody* Collider::attachedRigidbody() const {
  for (Transform* t = &transform(); t; t = t->parent()) {
    const Object& o = t->object();
    for (std::size_t i = 0; i < o.componentIds().size(); ++i)
      if (auto* body = dynamic_cast<Rigidbody*>(o.componentAt(i)); body && body->enabled()) return body;
  }
  return nullptr;
}

bool Collider::takesPart() const { return isActiveAndEnabled() && !isMarkedForDestruction(); }

bool Collider::chainLinks(ChainLink (&out)[kMaxCachedDepth], int* depth) const {
  int n = 0;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    // Tested before the write, so a chain of exactly kMaxCachedDepth links still fits; on failure
    // `depth` is left unset.
    if (n == kMaxCachedDepth) return false;
    out[n++] = {t->version(), t->object().id()};
  }
  *depth = n;
  return true;
}

void Collider::keepChain() const {
  ChainLink now[kMaxCachedDepth];
  int depth = 0;
  if (!chainLinks(now, &depth)) {
    // No real chain has depth -1, so the next one that fits counts as changed; until then both
    // results are worked out on every read.
    chainDepth_ = -1;
    shapeValid_ = bodyValid_ = false;
    return;
  }
  if (depth != chainDepth_) {
    shapeValid_ = bodyValid_ = false;
  } else {
    for (int i = 0; i < depth; ++i) {
      if (now[i].version != chain_[i].version) shapeValid_ = false;
      if (!(now[i].object == chain_[i].object)) bodyValid_ = false;
    }
  }
  std::copy(now, now + depth, chain_);
  chainDepth_ = depth;
}

const physics::WorldShape& Collider::placedShape() const {
  keepChain();
  return shapeAfterChain();
}

Rigidbody* Collider::placedRigidbody(std::uint64_t rigidbodyVersion) const {
  keepChain();
  return bodyAfterChain(rigidbodyVersion);
}

// One chain walk serves both results. The shape pointer aims at this collider's own cache, whose
// contents a later read may overwrite.
Collider::Placement Collider::placed(std::uint64_t rigidbodyVersion) const {
  keepChain();
  Rigidbody* body = bodyAfterChain(rigidbodyVersion);
  return {body, &shapeAfterChain()};
}

const physics::WorldShape& Collider::shapeAfterChain() const {
  const ShapeFields fields = shapeFields();
  // The authored fields are public and a write to them announces nothing, so they are compared by
  // value on each read.
  if (!shapeValid_ || !(fields == shapeFields_)) {
    shape_ = worldShape();
    shapeFields_ = fields;
    shapeValid_ = chainDepth_ >= 0;
  }
  return shape_;
}

Rigidbody* Collider::bodyAfterChain(std::uint64_t rigidbodyVersion) const {
  // The body is kept as an id and looked up on each read; finding none is remembered too, as an
  // empty id.
  if (bodyValid_ && bodyVersion_ == rigidbodyVersion) return static_cast<Rigidbody*>(engine().component(body_));
  Rigidbody* body = attachedRigidbody();
  body_ = body ? body->id() : ComponentId{};
  bodyVersion_ = rigidbodyVersion;
  bodyValid_ = chainDepth_ >= 0;
  return body;
}

void Collider::onCreate() {
  if (PhysicsWorld* world = engine().system<PhysicsWorld>()) world->add(*this);
}

// The release, where the engine's table no longer holds it: the world forgets it at the moment
// it goes, as an object's colliders go one by one after all its onDestroy handlers.
Collider::~Collider() {
  if (world_) world_->remove(*this);
}

physics::WorldShape BoxCollider::worldShape() const {
  Frame f = frameOf(transform());
  physics::Obb box;
  box.center = placePoint(f, center);
  float half[3];
  for (int i = 0; i < 3; ++i) {
    float scale = f.column[i].length();
    // A zero scale flattens the box along that axis; keep a usable axis for the tests.
    box.axis[i] = scale > 1e-12f ? f.column[i] / scale : kUnitAxes[i];
    // Size 3 at scale 2 gives a half extent of 3; a negative size gives the same box as its
    // positive.
    half[i] = std::fabs(axisComponent(size, i)) * 0.5f * scale;
  }
  box.half = {half[0], half[1], half[2]};
  return box;
}

physics::WorldShape SphereCollider::worldShape() const {
  Frame f = frameOf(transform());
  float scale = std::max({f.column[0].length(), f.column[1].length(), f.column[2].length()});
  return physics::Sphere{placePoint(f, center), std::fabs(radius) * scale};
}

physics::WorldShape CapsuleCollider::worldShape() const {
  Frame f = frameOf(transform());
  // An out-of-range direction falls back to y, which also keeps the column index valid.
  const int axis = (direction >= 0 && direction <= 2) ? direction : 1;
  const Vec3 along = f.column[axis];
  const float alongScale = along.length();
  const float acrossScale = std::max(f.column[(axis + 1) % 3].length(), f.column[(axis + 2) % 3].length());
  physics::Capsule capsule;
  capsule.radius = std::fabs(radius) * acrossScale;
  // Height 2 and radius 0.5 at scale 1 put the segment ends 0.5 from the middle, so the caps reach
  // 1. A height below the diameter clamps to 0, leaving a sphere.
  const float halfSegment = std::max(std::fabs(height) * alongScale * 0.5f - capsule.radius, 0.f);
  const Vec3 mid = placePoint(f, center);
  const Vec3 dir = alongScale > 1e-12f ? along / alongScale : Vec3::zero();
  capsule.a = mid - dir * halfSegment;
  capsule.b = mid + dir * halfSegment;
  return capsule;
}

// Collider has no field list of its own, so each shape lists the inherited fields itself.
void BoxCollider::declareFields(FieldList<BoxCollider>& f) {
  f.add("isTrigger", &Collider::isTrigger);
  f.add("center", &Collider::center);
  f.add("size", &BoxCollider::size);
}

void SphereCollider::declareFields(FieldList<SphereCollider>& f) {
  f.add("isTrigger", &Collider::isTrigger);
  f.add("center", &Collider::center);
  f.add("radius", &SphereCollider::radius);
}

void CapsuleCollider::declareFields(FieldList<CapsuleCollider>& f) {
  f.add("isTrigger", &Collider::isTrigger);
  f.add("center", &Collider::center);
  f.add("radius", &CapsuleCollider::radius);
  f.add("height", &CapsuleCollider::height);
  f.add("direction", &CapsuleCollider::direction);
}

// Searches anew on each call, so it gives the body carrying the collider now, which may differ
// from the one at contact.
Rigidbody* Collision::rigidbody() const {
  Collider* c = collider.get();
  return c ? c->attachedRigidbody() : nullptr;
}

}  // namespace engine
