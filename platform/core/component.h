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

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/handle.h"

namespace engine {

class Engine;
class Object;
class Transform;
class Collider;
struct Collision;

// The per-frame steps a component type overrides, found at compile time: the engine keeps a
// component in a step's list only if its type overrides that step, so empty steps cost nothing.
// (An override the engine cannot name, a private one, fails to compile here rather than being
// taken for none.) Components made where the type is unknown get every step.
enum StepFlags : std::uint8_t { kUpdateStep = 1, kLateUpdateStep = 2, kEveryStep = kUpdateStep | kLateUpdateStep };

class Component;

template <class T>
constexpr std::uint8_t overriddenSteps() {
  std::uint8_t steps = 0;
  if constexpr (!std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>) steps |= kUpdateStep;
  if constexpr (!std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>) steps |= kLateUpdateStep;
  return steps;
}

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
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*collision*/) {}
  virtual void onPause(bool /*paused*/) {}
  virtual void onQuit() {}
  virtual void onDestroy() {}
  // A notice about an object this component watches (Engine::watch): it was marked for
  // destruction, a component on it was marked or released, or it had a physics contact.
  // Runs inside the call that caused it (a destroy, step 4, step 11): record, don't act.
  virtual void onNotice(ObjectId /*watched*/) {}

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

  // Set by whatever makes the component from its type (the registry, Engine::addComponent<T>).
  void setOverriddenSteps(std::uint8_t steps) { steps_ = steps; }

 private:
  friend class Engine;
  friend class World;
  friend class StepLists;
  friend class TaskScheduler;
  std::uint8_t steps_ = kEveryStep;
  Engine* engine_ = nullptr;
  ObjectId object_{};
  Object* owner_ = nullptr;  // object_ itself: an object outlives its components
  ComponentId id_{};
  std::uint32_t byTypePlace_ = 0;  // its place in the world's index of its type
  // Its places in the update and late-update lists (StepLists; kNoStepPlace: not in the list).
  static constexpr std::uint32_t kNoStepPlace = 0xffffffffu;
  std::uint32_t stepPlace_[2] = {kNoStepPlace, kNoStepPlace};
  std::uint32_t sleepSlot_ = 0xffffffffu;  // its record in the engine's sleepers, or none
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool destroyMarked_ = false;
  bool objectActive_ = false;  // the object's active-in-hierarchy flag, kept by the engine
};

// The log line of a handler that raised an error: the handler, the component's type and the
// path of its object, then the error's message, e.g.
// "onUpdate of Spawner on 'Level/Track' failed: no such lane".
std::string handlerFailure(std::string_view handler, const Component& component, std::string_view message);

}  // namespace engine

// Declares a component's registered type name. Use inside the class body.
#define ENGINE_COMPONENT(Name)                                        \
 public:                                                              \
  static constexpr std::string_view kTypeName = #Name;                \
  std::string_view typeName() const override { return kTypeName; }   \
                                                                      \
 private:
