/*
 * Changes of tag and activity go through the owning engine, which keeps the subtree's activity
 * flags and runs the handlers that follow.
 */
#include "platform/core/object.h"

#include "platform/core/engine.h"

namespace engine {

void Object::setTag(std::string tag) { engine_->retag(*this, std::move(tag)); }

void Object::initActive(bool active) {
  active_ = active;
  engine_->structureChanged();
  engine_->refreshActivity(*this);
  engine_->noteChanged(*this);
}

void Object::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  engine_->structureChanged();
  // Comes after active_ is written, which it reads, and before onActiveChanged, which picks its
  // branch from the refreshed hierarchy flag.
  engine_->refreshActivity(*this);
  engine_->noteChanged(*this);
  if (engine_->trace().enabled()) engine_->trace().emit("active", {{"obj", path()}, {"active", active}});
  engine_->onActiveChanged(*this);
}

Component* Object::componentAt(std::size_t index) const {
  return index < components_.size() ? engine_->component(components_[index]) : nullptr;
}

std::string Object::path() const {
  std::string p = name_;
  const Object* o = engine_->object(transform_.parent_);
  while (o) {
    p = o->name_ + "/" + p;
    o = engine_->object(o->transform_.parent_);
  }
  return p;
}

}  // namespace engine
