// The component base: the handlers the engine calls, and nothing else.
//
// Lifecycle, in the order the engine calls the handlers:
//   onCreate    when the component is created on an object that is active in its hierarchy,
//               or when its object first becomes active;
//   onStart     in step 3 of the first frame after creation in which it is active and enabled;
//   onUpdate, onLateUpdate   every frame while enabled on an active object (steps 5 and 8);
//   onTriggerEnter, onCollisionEnter   physics contacts (step 4);
//   onPause, onQuit   application events;
//   onDestroy   in step 11 of the frame in which its object (or it) was marked for destruction.
// The engine owns every component; other code holds Ref<T> handles (component_ref.h).
#pragma once

#include <string_view>

#include "platform/core/handle.h"

namespace engine {

class Engine;
class Object;
class Transform;
class Collider;
struct Collision;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // The registered type name, as written in content files and traces.
  virtual std::string_view typeName() const = 0;

  virtual void onCreate() {}
  virtual void onStart() {}
  virtual void onUpdate() {}
  virtual void onLateUpdate() {}
  virtual void onTriggerEnter(Collider& other) {}
  virtual void onCollisionEnter(const Collision& collision) {}
  virtual void onPause(bool paused) {}
  virtual void onQuit() {}
  virtual void onDestroy() {}

  ComponentId id() const { return id_; }
  ObjectId objectId() const { return object_; }
  Object& object() const;
  Transform& transform() const;
  Engine& engine() const { return *engine_; }

  bool enabled() const { return enabled_; }
  // Traced as `ev:"enabled"` when the value changes.
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool isMarkedForDestruction() const { return destroyMarked_; }

 private:
  friend class Engine;
  Engine* engine_ = nullptr;
  ObjectId object_{};
  ComponentId id_{};
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool destroyMarked_ = false;
};

}  // namespace engine

// Declares a component's registered type name. Use inside the class body.
#define ENGINE_COMPONENT(Name)                                        \
 public:                                                              \
  static constexpr std::string_view kTypeName = #Name;                \
  std::string_view typeName() const override { return kTypeName; }   \
                                                                      \
 private:
