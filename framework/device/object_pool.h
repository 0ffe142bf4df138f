// ObjectPool<T>: engine objects copied from one template and handed out again once returned.
//
// T is engine::Object or a component type. Spawn() gives the object returned last that still
// exists, or else a new copy of the template (for a component type: the matching component of
// the copied object). Despawn() hands an object back; none or a destroyed one is ignored.
// Despawn() takes a handle and no pointer: an object handed back may have been destroyed
// since it was handed out, and only a handle kept from then can tell.
//
// The pool neither owns, activates, deactivates, resets nor moves the objects, has no upper
// bound and does not notice an object handed back twice: that is the caller's business.
// It keeps handles, so an idle object that the caller destroyed meanwhile is skipped by
// Spawn() rather than handed out dead. Spawn() returns null only when the template itself
// is gone. Pointers returned are valid for the current frame; keep handles across frames.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/refs.h"

namespace Plumvane {

template <class T>
class ObjectPool {
  static_assert(std::is_same_v<T, engine::Object> || std::is_base_of_v<engine::Component, T>,
                "ObjectPool holds engine objects or components");

 public:
  using Handle = std::conditional_t<std::is_same_v<T, engine::Object>, engine::ObjectRef, engine::Ref<T>>;

  ObjectPool(T& templateObject, int capacity) { Init(templateObject, capacity); }

  T* Spawn() {
    while (!inactive.empty()) {
      Handle top = inactive.back();
      inactive.pop_back();
      if (T* live = top.get()) return live;
    }
    T* original = template_.get();
    if (!original) return nullptr;
    return copyOf(*original);
  }

  void Despawn(Handle obj) {
    if (!obj) return;
    inactive.push_back(obj);
  }
  // A pointer kept since Spawn() may point at a destroyed object; keep the handle instead.
  void Despawn(T* obj) = delete;

  std::size_t idleCount() const { return inactive.size(); }

 private:
  void Init(T& templateObject, int capacity) {
    template_ = Handle(&templateObject);
    inactive = {};
    if (capacity > 0) inactive.reserve(static_cast<std::size_t>(capacity));
  }

  static T* copyOf(T& original) {
    if constexpr (std::is_same_v<T, engine::Object>) {
      return &original.engine().instantiate(original);
    } else {
      engine::Object& from = original.object();
      std::size_t index = 0;
      while (from.componentAt(index) != &original) ++index;
      engine::Object& copy = from.engine().instantiate(from);
      return dynamic_cast<T*>(copy.componentAt(index));
    }
  }

  std::vector<Handle> inactive;  // the top of the stack is the back
  Handle template_;
};

}  // namespace Plumvane
