// Typed weak references: ObjectRef to an object, Ref<T> to a component of type T.
//
// They are handles (index + generation) resolved through the running engine at each use, so a
// reference to something destroyed reads as none and never dangles. They are what game code
// keeps in fields; raw pointers from get() must not be kept past the current frame.
#pragma once

#include <cassert>

#include "platform/core/component.h"
#include "platform/core/component_cast.h"
#include "platform/core/handle.h"

namespace engine {

class Object;
class Transform;

namespace detail {
Object* resolveObject(ObjectId id);
Component* resolveComponent(ComponentId id);
}  // namespace detail

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const Object* object);  // NOLINT: implicit on purpose, as for pointers
  explicit ObjectRef(ObjectId id) : id_(id) {}

  Object* get() const { return id_.isNone() ? nullptr : detail::resolveObject(id_); }
  Object* operator->() const {
    Object* o = get();
    assert(o && "ObjectRef used after its object was destroyed");
    return o;
  }
  Object& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  ObjectId id() const { return id_; }
  bool operator==(const ObjectRef& o) const { return id_ == o.id_; }
  // The object's transform, or none.
  Transform* transform() const;

 private:
  ObjectId id_{};
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* component) {  // NOLINT: implicit on purpose, as for pointers
    if (component) id_ = static_cast<const Component*>(component)->id();
  }
  explicit Ref(ComponentId id) : id_(id) {}

  T* get() const {
    if (id_.isNone()) return nullptr;
    return componentCast<T>(detail::resolveComponent(id_));
  }
  T* operator->() const {
    T* c = get();
    assert(c && "Ref used after its component was destroyed");
    return c;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  ComponentId id() const { return id_; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }

 private:
  ComponentId id_{};
};

}  // namespace engine
