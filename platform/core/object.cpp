/*
 * Answers hierarchy questions by climbing parent handles through the engine until one no longer
 * resolves, which marks the root. The active test and the path share that walk.
 */
#include "platform/core/object.h"

#include "platform/core/engine.h"

namespace engine {

bool Object::activeInHierarchy() const {
  const Object* o = this;
  while (o) {
    if (!o->active_) return false;
    const Object* parent = engine_->object(o->transform_.parent_);
    if (!parent) {
      const Scene* s = engine_->scene(o->scene_);
      return s && s->loaded;
    }
    o = parent;
  }
  return false;
}

void Object::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  // The flag is already stored here, so hierarchy tests made during the engine's callback see the
  // new state.
  engine_->trace().emit("active", {{"obj", path()}, {"active", active}});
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
