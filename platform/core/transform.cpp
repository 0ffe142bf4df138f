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

const Transform* Transform::refreshWorld() const {
  const Transform* p = parent();
  if (worldFresh_) return p;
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
  if (const Transform* p = refreshWorld()) return p->world_.transformPoint(localPosition_);
  return localPosition_;
}

Quat Transform::rotation() const {
  refreshWorld();
  return worldRotation_;
}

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
  if (Transform* p = parent())
    localRotation_ = (p->rotation().inverse() * world).normalized();
  else
    localRotation_ = world.normalized();
  touch();
}

void Transform::translate(Vec3 delta, Space space) {
  if (space == Space::Self)
    setPosition(position() + rotation() * delta);
  else
    setPosition(position() + delta);
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
  Quat q = Quat::euler(eulerDegrees);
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
  p.transform_.children_.push_back(owner_->id());
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
  Engine& engine = owner_->engine();
  if (newParent == parent()) return;
  if (newParent && (newParent == this || newParent->isChildOf(*this))) {
    log::error("cannot make '" + owner_->path() + "' a child of its own descendant '" + newParent->object().path() + "'");
    return;
  }
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  bool wasActive = owner_->activeInHierarchy();
  engine.detachFromParentOrScene(*owner_);
  if (newParent) {
    Object& p = newParent->object();
    linkUnder(p);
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
    if (!sc || !sc->loaded) s = engine.defaultScene();
    engine.attachRoot(*owner_, s);
  }
  if (keepWorld) {
    setPosition(worldPos);
    setRotation(worldRot);
    Vec3 parentScale = newParent ? newParent->lossyScale() : Vec3::one();
    auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
    localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                   safeDiv(worldScale.z, parentScale.z)};
    touch();
  }
  if (owner_->activeInHierarchy() != wasActive) engine.onActiveChanged(*owner_);
}

Transform* Transform::child(std::size_t index) const {
  if (index >= children_.size()) return nullptr;
  Object* c = owner_->engine().object(children_[index]);
  return c ? &c->transform() : nullptr;
}

std::size_t Transform::siblingIndex() const {
  Engine& engine = owner_->engine();
  const std::vector<ObjectId>* list = nullptr;
  if (Transform* p = parent())
    list = &p->children_;
  else if (const Scene* s = engine.scene(owner_->scene()))
    list = &s->roots;
  if (!list) return 0;
  auto it = std::find(list->begin(), list->end(), owner_->id());
  return it == list->end() ? 0 : static_cast<std::size_t>(it - list->begin());
}

void Transform::setSiblingIndex(std::size_t index) {
  Engine& engine = owner_->engine();
  std::vector<ObjectId>* list = nullptr;
  if (Transform* p = parent())
    list = &p->children_;
  else
    list = engine.sceneSet_.rootsOf(owner_->scene());
  if (!list) return;
  auto it = std::find(list->begin(), list->end(), owner_->id());
  if (it == list->end()) return;
  list->erase(it);
  index = std::min(index, list->size());
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), owner_->id());
  engine.structureChanged();
}

bool Transform::isChildOf(const Transform& ancestor) const {
  for (Transform* p = parent(); p; p = p->parent())
    if (p == &ancestor) return true;
  return false;
}

}  // namespace engine
