// Service singletons: one component of a service type per run, reached through `Instance()`.
//
// A service class X derives from `Singleton<X>` and names itself once with PLUMVANE_SERVICE(X),
// which gives both the registered type name ("X") and the full name written in messages and in
// the name of a created object ("Plumvane.X"). The first read of `Instance()` finds the component
// already placed in a loaded scene, or creates it on a fresh object named "Plumvane.X (Singleton)"
// that survives scene loads.
//
// Lifecycle per service type: unresolved -> resolved -> shut down. Shut down is final for the run:
// it begins when the application quits or when any component of the type is destroyed (the engine
// destroys every object when it ends). From then on `Instance()` logs a warning and returns null,
// so code running during teardown cannot bring a service back. Every caller tolerates null.
//
// Ownership: the engine owns the component; `Instance()` returns a pointer that is valid for the
// current frame only. Callers ask again at each use and never keep it.
//
// Threads: the services live on the main thread. The find-or-create step runs under a per-type
// lock, which is recursive because creating the component runs its creation handler, and that
// handler may read `Instance()` itself. The shut-down test is made before the lock.
//
// Runs: the per-type state is process-wide. A process that runs a second engine (tests) calls
// ResetFrameworkForNewRun() (new_run.h) between the two.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/refs.h"
#include "platform/log/log.h"

namespace Plumvane {

namespace detail {
// Forgets every service type's instance and shut-down flag (ResetFrameworkForNewRun).
void resetSingletons();
// Each Singleton<T> registers how to reset its state the first time the type is used.
void registerSingletonReset(void (*reset)());
std::string singletonDestroyedWarning(std::string_view fullName);
}  // namespace detail

template <class T>
concept NamedService = requires {
  { T::kFullName } -> std::convertible_to<std::string_view>;
};

template <class T>
class Singleton : public engine::Component {
 public:
  // The one T of the run, or null once the type is shut down.
  static T* Instance();

  // Teardown: either ends the type's service for the run. Services do not override these.
  void onQuit() final { state().m_ShuttingDown.store(true); }
  void onDestroy() final { state().m_ShuttingDown.store(true); }

  // For tests and diagnostics: whether the type has been shut down.
  static bool IsShuttingDown() { return state().m_ShuttingDown.load(); }

 protected:
  // For a service that takes over from one made on demand before the authored one was loaded
  // (the scene manager, when a scene asked for it before the boot scene came): from now on
  // `Instance()` hands out `instance`. Nothing when the type is shut down.
  static void HandOverTo(T& instance);

 private:
  struct State {
    std::atomic<bool> m_ShuttingDown{false};
    std::recursive_mutex m_Lock;
    engine::Ref<T> m_Instance;
  };
  static State& state();
  static void reset();
  static T* findPlaced(engine::Engine& engine);
};

template <class T>
typename Singleton<T>::State& Singleton<T>::state() {
  // Made when the type is first used; its reset is registered once, at that moment.
  static State* s = [] {
    static State made;
    detail::registerSingletonReset(&Singleton<T>::reset);
    return &made;
  }();
  return *s;
}

template <class T>
void Singleton<T>::reset() {
  State& s = state();
  std::lock_guard<std::recursive_mutex> hold(s.m_Lock);
  s.m_ShuttingDown.store(false);
  s.m_Instance = engine::Ref<T>();
}

template <class T>
void Singleton<T>::HandOverTo(T& instance) {
  State& s = state();
  if (s.m_ShuttingDown.load()) return;
  std::lock_guard<std::recursive_mutex> hold(s.m_Lock);
  s.m_Instance = &instance;
}

template <class T>
T* Singleton<T>::findPlaced(engine::Engine& engine) {
  // The first component of the type on an active object, enabled or not: a service that has
  // switched its per-frame step off (the start-up object) is still the service.
  std::vector<T*> all = engine.findAll<T>(false);
  return all.empty() ? nullptr : all.front();
}

template <class T>
T* Singleton<T>::Instance() {
  static_assert(NamedService<T>, "a service declares its full name with PLUMVANE_SERVICE");
  State& s = state();
  if (s.m_ShuttingDown.load()) {
    engine::log::warning(detail::singletonDestroyedWarning(T::kFullName));
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> hold(s.m_Lock);
  if (!s.m_Instance) {
    engine::Engine* engine = engine::Engine::current();
    if (!engine) return nullptr;  // no run: nothing to find and nowhere to create
    s.m_Instance = findPlaced(*engine);
    if (!s.m_Instance) {
      engine::Object& holder = engine->createObject(std::string(T::kFullName) + " (Singleton)");
      T& made = holder.add<T>();
      // The creation handler may already have resolved the type to this same component.
      s.m_Instance = &made;
      engine->keepAcrossLoads(holder);
    }
  }
  return s.m_Instance.get();
}

}  // namespace Plumvane

// Declares a framework service's names: the registered type name `Name` and the full name
// "Plumvane.Name". Use inside the class body, like ENGINE_COMPONENT.
#define PLUMVANE_SERVICE(Name)                                       \
  ENGINE_COMPONENT(Name)                                             \
                                                                     \
 public:                                                             \
  static constexpr std::string_view kFullName = "Plumvane." #Name;   \
                                                                     \
 private:
