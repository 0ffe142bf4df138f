/*
 * Defines the ObjectRef members that need Object complete, since refs.h only forward declares it.
 */
#include "platform/core/refs.h"

#include "platform/core/object.h"

namespace engine {

ObjectRef::ObjectRef(const Object* object) {
  if (object) id_ = object->id();
}

Transform* ObjectRef::transform() const {
  Object* o = get();
  return o ? &o->transform() : nullptr;
}

}  // namespace engine
