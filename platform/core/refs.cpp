/*
 * Turns weak ids into pointers by asking the running engine at each call, so an id reads as null
 * when no engine is current as well as when its target is gone.
 */
#include "platform/core/refs.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace engine {

namespace detail {
Object* resolveObject(ObjectId id) {
  const Engine* e = Engine::current();
  return e ? e->object(id) : nullptr;
}
Component* resolveComponent(ComponentId id) {
  const Engine* e = Engine::current();
  return e ? e->component(id) : nullptr;
}
}  // namespace detail

ObjectRef::ObjectRef(const Object* object) {
  if (object) id_ = object->id();
}

Transform* ObjectRef::transform() const {
  Object* o = get();
  return o ? &o->transform() : nullptr;
}

}  // namespace engine
