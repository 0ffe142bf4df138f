/*
 * Turns local placements into world values and keeps the tree of parents and children. Writers
 * store local values or a parent link and then reach touch(), which takes a new version and marks
 * the subtree stale; world position and rotation reads go through refreshWorld(), which rebuilds
 * what is stale. Each object also stores its place in its sibling list, so linking, unlinking and
 * reordering must change the list and those places together.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace engine {

void Transform::touch() {
  version_ = ++lastVersion_;
  markWorldStale();
  owner_->engine().noteChanged(*owner_);
  if (sleepWatchers_ != 0xffffffffu || carriesTraveller_) owner_->engine().sleepersTouched(*this);
}

void Transform::markWorldStale() {
  if (!worldFresh_) return;  // and so is everything below it
  worldFresh_ = false;
  const Engine& engine = owner_->engine();
  for (ObjectId childId : children_)
    if (Object* child = engine.object(childId)) child->transform_.markWorldStale();
}

Vec3 Transform::localEulerAngles() const { return localRotation_.eulerAngles(); }
void Transform::setLocalEulerAngles(Vec3 degrees) {
  localRotation_ = Quat::euler(degrees);
  touch();
}

Transform* Transform::parent() const { return parentObject_ ? &parentObject_->transform() : nullptr; }

// Hands back the parent even when nothing needed work, so position() can use the parent's matrix
// without a second lookup.
const Transform* Transform::refreshWorld() const {
  const Transform* p = parent();
  if (worldFresh_) return p;
  // The parent comes first because the lines below read its world_ and worldRotation_.
  if (p) p->refreshWorld();
  // The same formulas, in the same order, as working the chain out on every query.
  const Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
  world_ = p ? p->world_ * local : local;
  worldRotation_ = p ? (p->worldRotation_ * localRotation_).normalized() : localRotation_;
  worldFresh_ = true;
  return p;
}

Mat4 Transform::localToWorld() const {
  refreshWorld();
  return world_;
}

Vec3 Transform::position() const {
  // The parent's matrix is up to date here, since refreshWorld() leaves no stale ancestor behind a
  // fresh transform.
  if (const Transform* p = refreshWorld()) return p->world_.transformPoint(localPosition_);
  return localPosition_;
}

Quat Transform::rotation() const {
  refreshWorld();
  return worldRotation_;
}

// Not cached: each call multiplies the local scales up to the root. Rotations in the chain play no
// part.
Vec3 Transform::lossyScale() const {
  if (Transform* p = parent()) return scale(p->lossyScale(), localScale_);
  return localScale_;
}

void Transform::setPosition(Vec3 world) {
  if (Transform* p = parent())
    localPosition_ = p->worldToLocal().transformPoint(world);
  else
    localPosition_ = world;
  touch();
}

void Transform::setRotation(Quat world) {
  // Solves parent rotation * local = world for the local rotation.
  if (Transform* p = parent())
    localRotation_ = (p->rotation().inverse() * world).normalized();
  else
    localRotation_ = world.normalized();
  touch();
}

// The delta is turned by the world rotation but not scaled, so its length is in world units even
// under a scaled parent.
void Transform::translate(Vec3 delta, Space space) {
  if (space == Space::Self)
    setPosition(position() + rotation() * delta);
  else
    setPosition(position() + delta);
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
  Quat q = Quat::euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes and needs no parent; a world turn
  // multiplies on the left of the world rotation, which setRotation() converts back to local.
  if (space == Space::Self) {
    localRotation_ = (localRotation_ * q).normalized();
    touch();
  } else {
    setRotation(q * rotation());
  }
}

void Transform::rotateAround(Vec3 axis, float degrees, Space space) {
  Quat q = Quat::angleAxis(degrees, axis);
  if (space == Space::Self) {
    localRotation_ = (localRotation_ * q).normalized();
    touch();
  } else {
    setRotation(q * rotation());
  }
}

void Transform::linkUnder(Object& p) {
  parent_ = p.id();
  parentObject_ = &p;
  touch();
  // The list's size before the push is the new child's place. Gaps count towards it, because they
  // still occupy positions.
  owner_->siblingPlace_ = static_cast<std::uint32_t>(p.transform_.children_.size());
  p.transform_.children_.push_back(owner_->id());
  if (owner_->createsBelow_) owner_->engine().noteCreatePending(p);
}

void Transform::renumber(const Engine& engine, const std::vector<ObjectId>& list, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (Object* o = engine.object(list[i])) o->siblingPlace_ = static_cast<std::uint32_t>(i);
}

void Transform::unlinkChild(const Object& child) {
  const std::uint32_t place = child.siblingPlace_;
  // Guards against a stored place that no longer names this child.
  if (place >= children_.size() || !(children_[place] == child.id())) return;
  if (place + 1 == children_.size()) {
    children_.pop_back();
    // Gaps at the end go with it, so a list emptied from the back keeps none.
    while (childGaps_ && !children_.empty() && children_.back().generation == 0) {
      children_.pop_back();
      --childGaps_;
    }
    return;
  }
  // The siblings after it keep their places, so nothing is renumbered yet. Closing waits until
  // gaps exceed half the list: with 5 entries, the third gap triggers it (3 * 2 > 5).
  children_[place] = ObjectId{};
  if (++childGaps_ * 2 > children_.size()) closeChildGapsNow();
}

void Transform::closeChildGapsNow() const {
  std::size_t kept = 0;
  for (ObjectId id : children_)
    if (id.generation != 0) children_[kept++] = id;
  children_.resize(kept);
  childGaps_ = 0;
  renumber(owner_->engine(), children_, 0, kept);
}

void Transform::unlinkRoot(const Engine& engine, std::vector<ObjectId>& roots, const Object& o) {
  const std::uint32_t place = o.siblingPlace_;
  if (place >= roots.size() || !(roots[place] == o.id())) return;
  roots.erase(roots.begin() + place);
  renumber(engine, roots, place, roots.size());
}

// Checks, records the world placement, detaches, attaches, then restores the placement if asked.
// Setting the current parent again does nothing and keeps the sibling order.
void Transform::setParent(Transform* newParent, bool keepWorld) {
  Engine& engine = owner_->engine();
  if (newParent == parent()) return;
  // A cycle would make every walk up the parent chain endless. isChildOf() does not count the
  // transform itself, hence the separate test.
  if (newParent && (newParent == this || newParent->isChildOf(*this))) {
    log::error("cannot make '" + owner_->path() + "' a child of its own descendant '" + newParent->object().path() + "'");
    return;
  }
  // Read before the detach, while the old parent chain still defines them.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  bool wasActive = owner_->activeInHierarchy();
  engine.detachFromParentOrScene(*owner_);
  if (newParent) {
    Object& p = newParent->object();
    linkUnder(p);
    // The whole subtree takes the new parent's scene; gaps in a child list resolve to no object
    // and are skipped.
    std::function<void(Object&)> setScene = [&](Object& x) {
      x.scene_ = p.scene_;
      for (ObjectId c : x.transform_.children_)
        if (Object* ch = engine.object(c)) setScene(*ch);
    };
    setScene(*owner_);
    engine.structureChanged();
    engine.refreshActivity(*owner_);
  } else {
    SceneHandle s = owner_->scene_;
    const Scene* sc = engine.scene(s);
    // A new root stays in its scene if that is still loaded, otherwise it goes to the default one.
    if (!sc || !sc->loaded) s = engine.defaultScene();
    engine.attachRoot(*owner_, s);
  }
  if (keepWorld) {
    setPosition(worldPos);
    setRotation(worldRot);
    Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3::one();
    // World scale 6 under a parent scale of 2 gives local 3. An axis where the parent is almost
    // zero keeps the world value instead of dividing by it.
    auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
    localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                   safeDiv(worldScale.z, parentScale.z)};
    touch();
  }
  // Compared only at the end, so the engine hears of a change after the link and placement are
  // final.
  if (owner_->activeInHierarchy() != wasActive) engine.onActiveChanged(*owner_);
}

Transform* Transform::child(std::size_t index) const {
  closeChildGaps();
  if (index >= children_.size()) return nullptr;
  Object* c = owner_->engine().object(children_[index]);
  return c ? &c->transform() : nullptr;
}

std::size_t Transform::siblingIndex() const {
  Engine& engine = owner_->engine();
  const std::vector<ObjectId>* list = nullptr;
  if (Transform* p = parent())
    list = &p->childIds();
  else if (const Scene* s = engine.scene(owner_->scene()))
    list = &s->roots;
  if (!list) return 0;
  // Read after childIds(), which may close gaps and rewrite this place.
  const std::uint32_t place = owner_->siblingPlace_;
  return place < list->size() && (*list)[place] == owner_->id() ? place : 0;
}

void Transform::setSiblingIndex(std::size_t index) {
  Engine& engine = owner_->engine();
  std::vector<ObjectId>* list = nullptr;
  if (Transform* p = parent()) {
    p->closeChildGaps();
    list = &p->children_;
  } else {
    list = engine.sceneSet_.rootsOf(owner_->scene());
  }
  if (!list) return;
  // Must follow closeChildGaps(), which can renumber this object.
  const std::size_t place = owner_->siblingPlace_;
  if (place >= list->size() || !((*list)[place] == owner_->id())) return;
  list->erase(list->begin() + static_cast<std::ptrdiff_t>(place));
  // The index counts positions after the removal. In A B C D, moving B to 3 leaves A C D and
  // inserts at the end, giving A C D B; larger indexes also end up last.
  index = std::min(index, list->size());
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), owner_->id());
  // Only places between the old and new positions shift, here 1 to 3.
  renumber(engine, *list, std::min(place, index), std::max(place, index) + 1);
  engine.structureChanged();
}

bool Transform::isChildOf(const Transform& ancestor) const {
  for (Transform* p = parent(); p; p = p->parent())
    if (p == &ancestor) return true;
  return false;
}

}  // namespace engine
