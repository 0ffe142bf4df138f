// The engine: the front over the parts that hold every object and component, and the frame
// loop that drives them.
//
// One Engine runs at a time; Engine::current() is it (handles resolve through it). Its parts,
// held by value: the world (world.h: slot tables, tag and type indexes, versions, change
// lists), the scene set (scene_set.h: scenes, requested loads and unloads, listeners,
// catalogue, builder) and the step lists (step_lists.h). Beside them it holds the clocks,
// input, delayed tasks, the trace and the systems (physics, drawing); the tweens are handed in
// (installTweens). The engine's own files: frame_loop.cpp (the frame), objects.cpp (making,
// activity, destruction, release), finds.cpp, scene_ops.cpp, instantiate.cpp, sleep.cpp,
// notices.cpp. frame() runs one frame in the fixed order below; every front-end calls it with
// the frame's duration.
//
//   1 time   2 input   3 start   4 physics   5 update   6 delayed tasks
//   7 tweens and real-time calls   8 late update   9 draw   10 end-of-frame waits
//   11 destruction, then scene loads and unloads
//
// Split frames (setSplitFrames): a front-end whose host must not be held for long at once (the
// browser's main thread) may have a frame that ends with scene loads or unloads requested stop
// after step 11's destruction, and run the rest (finishFrame) in a later task of its own. The
// frame's clock and trace frame stand until then, and nothing else of the engine runs between
// the two parts: the next frame() finishes the frame first if the front-end did not. What each
// frame does, and in which frame, is the same as unsplit.
//
// Requests (destroy, load, unload) never take effect inside the call that makes them.
// Handlers that create or destroy things while the engine iterates are safe: a step runs its
// list by index to the count it had at the start (what is added waits for the next frame), and
// destruction waits for step 11. A handler that raises an error is logged ("onUpdate of Type
// on 'Path' failed: message") and ends only that handler.
//
// The structure version (structureVersion()) changes whenever anything a find or an
// active-in-hierarchy test depends on changes: an object or component made or released, an
// active or enabled flag, a tag, a parent, a sibling order, a scene loaded or unloaded. Caches
// keyed on it (Camera::main, the finds' caches) stay valid while it stands.
// Active-in-hierarchy is not keyed on it: each object keeps its flag, and every change of an
// object's own flag, parent or scene, and of a scene's loaded flag, works the flag out again
// for the subtree it touches (refreshActivity); each component keeps a copy of its object's
// flag, so the per-frame steps and the delayed tasks read one byte per entry.
// Versions are unique across engines, so a cache never mistakes one engine's for another's.
//
// Finds by tag and by type go through indexes (objects per tag, components per concrete type,
// each kept current on create, retag and release), and what qualifies is put in scene
// depth-first order by the objects' places among their siblings (a sort of what was found, not
// a walk of the scenes); a find of the first one walks instead when many qualify, as the walk
// stops at the first. Either way the result and its order are those of the depth-first walk.
#pragma once

#include <cassert>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/frame_service.h"
#include "platform/core/object.h"
#include "platform/core/refs.h"
#include "platform/core/scene_set.h"
#include "platform/core/scenes.h"
#include "platform/core/scratch_lists.h"
#include "platform/core/sleepers.h"
#include "platform/core/step_lists.h"
#include "platform/core/system.h"
#include "platform/core/tasks.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/log/trace.h"

namespace engine {

class Tweens;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* current();

  // ---- the frame ----
  void frame(double frameSeconds);
  // Split frames (see the top of this file); off unless a front-end turns them on.
  void setSplitFrames(bool split) { splitFrames_ = split; }
  // True after a split frame stopped before its scene loads and unloads.
  bool frameUnfinished() const { return frameUnfinished_; }
  // Step 11's scene loads and unloads of an unfinished frame; nothing otherwise.
  void finishFrame();
  // Pause or resume the application: onPause handlers (traced as `ev:"pause"`).
  void setPaused(bool paused);
  bool paused() const { return paused_; }
  // Runs the quit handlers once and asks the front-end to stop after this frame.
  void quit(std::string reason = "quit");
  bool quitRequested() const { return quitRequested_; }
  const std::string& quitReason() const { return quitReason_; }

  // Runs `fn` on the main thread at step 1 of the next frame. The one call that is safe from
  // any thread: continuations of outside-service tasks post here.
  void postToMainThread(std::function<void()> fn);

  // ---- objects ----
  // A new root object in `scene` (0: the first loaded scene, or a fresh "Untitled" one).
  Object& createObject(std::string name, SceneHandle scene = 0);
  Object& createObject(std::string name, Transform& parent);
  Object* object(ObjectId id) const { return world_.object(id); }
  Component* component(ComponentId id) const { return world_.component(id); }
  template <class T>
  T& addComponent(Object& object);
  // Adds a component made elsewhere (the content loader, the copier). Runs onCreate when the
  // object is active in its hierarchy and runCreate is true.
  Component& addComponent(Object& object, std::unique_ptr<Component> component, bool runCreate = true);

  // Marks for destruction at step 11 (object with its subtree, or one component).
  void destroy(Object& object);
  void destroy(Component& component);
  // Moves a root object into the scene that survives scene loads.
  void keepAcrossLoads(Object& object);

  // Deep copy of a subtree; references into the subtree are remapped to the copy. The copy is a
  // root of `scene` (0: the first loaded scene) or a child of `parent`. Creation handlers of the
  // copy run before this returns.
  Object& instantiate(const Object& original, Transform* parent = nullptr, SceneHandle scene = 0);
  Object& instantiate(const Object& original, Vec3 position, Quat rotation, Transform* parent = nullptr);

  // ---- notices ----
  // Tells `watcher` (its onNotice) whenever something that can end or change what it derived
  // from `watched` happens: the object marked for destruction (itself or with an ancestor), a
  // component on it marked or released, a physics contact delivered to it. A counter that
  // would otherwise look at every watched object each frame looks at the noticed ones only.
  // One watcher per object (a later watch replaces it); the watch ends with the object.
  // Cost: a flag test on every such event; a hash lookup on a watched object's.
  void watch(Object& watched, Component& watcher);
  void notice(Object& o) {
    if (o.watched_) deliverNotice(o);
  }

  // ---- sleeping ----
  // A component whose per-frame steps would change nothing a player or a rule can see until
  // something it names moves leaves the step lists (its entries stop running) until one does:
  // the traveller's world position has run a path of `travel` world units, or it turned, since
  // the call; or a transform of `watched` was written. It wakes inside the write that does it,
  // so a component later in the step being run sees the change in this very step as it would
  // awake, and one earlier had looked before the write. Waking early is allowed (the component
  // looks again and may sleep again); waking late never happens. Fields the component reads
  // are not watched: a sleeper whose fields are changed sees them when it next wakes.
  // Cost: nothing per frame while asleep; a write of a traveller costs the sleepers it wakes,
  // a write of a watched transform the sleepers watching it.
  // Without a traveller, only the watched transforms and wake() wake it.
  //
  // Owing its updates (owesUpdates): for a component whose onUpdate only runs its own clock
  // while nothing it names moves (an animator in a loop without events). Every update step it
  // sleeps through is owed, not lost: before it wakes, and whenever settle() is called (a reader
  // of its clock calls it first), the engine hands it the frame times of the steps it missed, in
  // order (onCatchUp), which it applies as its onUpdate would have. A step counts as missed once
  // the update loop has passed the component's place in it, so a catch-up inside step 5 is as
  // exact as one after it. Its enabled and active flags are followed, so
  // only steps in which it would have run are owed (the debt stands while it could not run,
  // and is paid when it can again). Its release pays nothing.
  // The frame times are kept once per frame while anyone owes (a float a frame); past
  // kMostLoggedFrames every debtor is paid at once and the log starts again.
  //
  // Instead of a travel, a band along the traveller's forward axis (`advance`, `retreat`): it
  // wakes once the traveller has moved forwards by more than `advance`, or backwards by more than
  // `retreat`, along the axis it faces, or turned. Sideways it may move as it likes: for a
  // sleeper whose look depends on its depth in front of a camera, such as a plate that shows
  // nothing behind the camera or beyond a distance, this is exact where the path is a bound.
  // Either may be infinite; a band needs one of them positive, and no travel.
  struct WakeRule {
    const Transform* traveller = nullptr;
    float travel = 0.f;
    float advance = 0.f;
    float retreat = 0.f;
    const Transform* const* watched = nullptr;
    int watchedCount = 0;  // at most Sleepers::kMostWatched, with watchedComponent; more never sleeps
    // A component whose enabled flag's change or release wakes it.
    const Component* watchedComponent = nullptr;
    bool owesUpdates = false;
  };
  // False (and the component stays awake) when the rule cannot be kept: a traveller with no
  // positive travel, a travel with no traveller, too many watched things, or owing updates for a
  // component with no update step or one that is not running.
  bool sleep(Component& c, const WakeRule& rule);
  void wake(Component& c);
  // Pays a sleeper that owes its updates what it is owed up to now; nothing for anyone else.
  void settle(Component& c) {
    if (Sleepers::Sleeper* debt = debtOf(c)) payOwed(*debt);
  }
  bool asleep(const Component& c) const { return c.sleepSlot_ != Sleepers::kNone; }
  std::size_t sleepingCount() const { return sleepers_.sleepers.size() - sleepers_.freeSleepers.size(); }

  // ---- finding ----
  // The first active object with the tag in the loaded scenes (scene order, depth first).
  Object* findWithTag(std::string_view tag) const;
  std::vector<Object*> findAllWithTag(std::string_view tag) const;
  // The same into a caller's list (cleared first), so that a caller that keeps the list finds
  // without allocating; includeInactive: every object with the tag in the loaded scenes.
  void findAllWithTag(std::string_view tag, std::vector<Object*>& out, bool includeInactive = false) const;
  Object* findByName(std::string_view name) const;
  // The first enabled component of type T on an active object in the loaded scenes.
  template <class T>
  T* findFirst() const;
  template <class T>
  std::vector<T*> findAll(bool includeInactive = false) const;
  // The same into a list the caller keeps, so that a per-frame find allocates nothing once the
  // list has grown to the result's size.
  template <class T>
  void findAll(std::vector<T*>& out, bool includeInactive = false) const;
  // Calls fn for every object of the loaded scenes, depth first, in scene and sibling order.
  void forEachObject(const std::function<void(Object&)>& fn, bool includeInactive = true) const;

  // ---- scenes ----
  SceneCatalogue& catalogue() { return sceneSet_.catalogue(); }
  void setSceneBuilder(SceneBuilder builder) { sceneSet_.setBuilder(std::move(builder)); }
  // Loads a scene now, outside the frame (the boot scene). Returns false with the builder's error.
  [[nodiscard]] bool loadSceneNow(const std::string& nameOrFile, std::string* error);
  SceneOpId loadSceneAsync(const std::string& name, LoadMode mode = LoadMode::Additive);
  SceneOpId unloadSceneAsync(const std::string& name);
  bool isDone(SceneOpId op) const;
  using SceneListener = std::function<void(const Scene&)>;
  void addSceneLoadedListener(SceneListener listener) { sceneSet_.addLoadedListener(std::move(listener)); }
  std::size_t loadedSceneCount() const { return sceneSet_.loadedCount(); }
  const Scene* loadedSceneAt(std::size_t index) const { return sceneSet_.loadedAt(index); }
  const Scene* sceneByName(std::string_view name) const { return sceneSet_.loadedByName(name); }
  const Scene* scene(SceneHandle handle) const { return sceneSet_.find(handle); }
  // A store for templates loaded from files (content loader); never loaded itself.
  SceneHandle templateStore();
  SceneHandle createScene(std::string name, bool templateStore = false);

  // ---- services of the frame ----
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  TaskScheduler& tasks() { return tasks_; }
  // The tweens handed in by installTweens (platform/tween/tweens.h); an engine that runs
  // components which tween must have them.
  Tweens& tweens() {
    assert(tweens_ && "this engine was given no tweens (installTweens)");
    return *tweens_;
  }
  bool hasTweens() const { return tweens_ != nullptr; }
  // The engine owns the service from now on and runs it at steps 1 and 7; `tweens` is the same
  // object, as tweens() hands it out.
  void handInTweens(std::unique_ptr<FrameService> service, Tweens& tweens);
  Trace& trace() { return trace_; }
  std::mt19937& random() { return random_; }
  void setSeed(std::uint32_t seed) { random_.seed(seed); }
  template <class T>
  T& addSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class T>
  T* system() const {
    for (auto& s : systems_)
      if (auto* p = dynamic_cast<T*>(s.get())) return p;
    return nullptr;
  }
  // Steps 3-11 count of live objects (tests, soak checks).
  std::size_t objectCount() const { return world_.objectCount(); }
  std::size_t componentCount() const { return world_.componentCount(); }
  // Changes with every structural change (see the top of this file); never 0.
  std::uint64_t structureVersion() const { return world_.structureVersion(); }
  // Changes whenever a component of exactly this type is added, released, enabled or disabled;
  // 0 while none ever was.
  std::uint64_t typeVersion(const std::type_info& type) const { return world_.typeVersion(type); }

  // Standing changes, for systems that keep what they derived from objects (physics keeps its
  // colliders' membership and static bounds). An object is listed when it, or something on it,
  // may have changed in activity, enabled state, destruction mark, components, parent, scene or
  // transform; what it implies for its descendants is the reader's to work out. A change no
  // object stands for (a scene's loaded flag) sets everythingChanged().
  // Order: the order of first listing. Listed once between two physics steps.
  // Stays valid through step 4 (the lists are swapped just before the systems' physics steps,
  // so changes made during step 4 appear in the next step's lists). The ids may name objects
  // released since; they resolve to none.
  const std::vector<ObjectId>& changedObjects() const { return world_.changedNow(); }
  bool everythingChanged() const { return world_.everythingChangedNow(); }
  // The changes listed since the last swap, which the next physics step's lists will hold: a
  // reader later in the frame (the draw step) that reads these and the lists above each frame
  // misses none.
  const std::vector<ObjectId>& changesSinceSwap() const { return world_.changesSinceSwap(); }
  bool everythingChangedSinceSwap() const { return world_.everythingChangedSinceSwap(); }
  void noteChanged(Object& o) { world_.noteChanged(o); }

 private:
  friend class Object;
  friend class Component;
  friend class Transform;

  Object& allocateObject(std::string name) { return world_.makeObject(*this, std::move(name)); }
  void attachRoot(Object& object, SceneHandle scene);
  void detachFromParentOrScene(Object& object);
  void onActiveChanged(Object& object);
  // Works out o's active-in-hierarchy flag from its own flag and its parent's (a root: its
  // scene's loaded flag) and, where it changed, carries the change down the subtree and into
  // the components' copies. Every writer of an active flag, a parent or a scene calls it.
  void refreshActivity(Object& o);
  void setActivity(Object& o, bool active);
  void setSceneLoaded(SceneHandle handle, bool loaded);
  void runPendingCreates(Object& root);
  // A component not created yet is on `o`: o and its ancestors are flagged (Object::createsBelow_).
  void noteCreatePending(Object& o);
  void runCreate(Component& component);
  void markDestroyed(Object& object);
  void deliverNotice(Object& object);
  // A write of a transform that sleepers watch or that carries a traveller.
  void sleepersTouched(const Transform& t);
  // A change of the enabled flag, or the release, of a component that sleepers watch.
  void componentWatchersTouched(const Component& c);
  void travellerMoved(Sleepers::Traveller& traveller);
  // Wakes the sleeper in `slot`; one that owes updates is paid first unless it is being released.
  void wakeSleeper(std::uint32_t slot, bool pay = true);
  void payOwed(Sleepers::Sleeper& sleeper);
  // Step 1: keeps the last frame's time while anyone owes updates.
  void logUpdateTime();
  // Whether step 5 of this frame has passed c's place in its list.
  bool updateRanThisFrame(const Component& c) const;
  void dropTravellers();
  // Flags the traveller and every transform above it, whose writes move it.
  static void carryTraveller(const Transform& t);
  void destroyMarked();
  void releaseObject(Object& object);
  void releaseComponent(ComponentId id);
  void processSceneOps();
  // Steps 1 to 11's destruction: all of a frame but its scene loads and unloads.
  void runFrameSteps(double frameSeconds);
  bool buildScene(const std::string& file, SceneHandle handle, std::string* error);
  void unloadScene(SceneHandle handle);
  SceneHandle defaultScene();
  void startPending();
  // Step 1: the calls posted from any thread since the last frame, in the order posted.
  void runPostedCalls();
  // Every writer of a component's started, enabled or active flag calls it. For a sleeper that
  // owes updates the debt stops growing while its steps could not run, and it wakes (paid) when
  // they can again.
  void refreshSteps(Component& c) {
    if (debtOf(c))
      refreshDebtor(c);
    else
      steps_.refresh(c);
  }
  // The sleeper record of c if it sleeps owing its updates, else none.
  Sleepers::Sleeper* debtOf(const Component& c) {
    if (c.sleepSlot_ == Sleepers::kNone) return nullptr;
    Sleepers::Sleeper& sleeper = sleepers_.sleepers[c.sleepSlot_];
    return sleeper.owes ? &sleeper : nullptr;
  }
  void refreshDebtor(Component& c);
  // The first frame whose update step `sleeper` is not owed, as of now.
  std::uint64_t owedEnd(const Sleepers::Sleeper& sleeper) const;
  template <class Handler>
  void runStep(StepLists::Step step, const char* handlerName, Handler handler);
  // Each component's handler, in creation order (over a copy: handlers may make components).
  template <class Handler>
  void forEveryComponent(const char* handlerName, Handler handler);
  void forEachInScene(const Scene& scene, const std::function<void(Object&)>& fn, bool includeInactive) const;
  void forEachInSubtree(Object& o, const std::function<void(Object&)>& fn, bool includeInactive) const;
  void structureChanged() { world_.structureChanged(); }
  void typeChanged(const Component& c) { world_.typeChanged(c); }
  void retag(Object& object, std::string tag) { world_.retag(object, std::move(tag)); }
  // The components whose concrete type passes `isA` and that a find would see (active in
  // hierarchy, or in a loaded scene with includeInactive; enabled if asked), in the order of the
  // depth-first walk. False when more than `limit` qualify: the caller walks instead.
  using TypeTest = bool (*)(const Component&);
  bool indexedFind(TypeTest isA, bool includeInactive, bool enabledOnly, std::vector<Component*>& out,
                   std::size_t limit) const;
  // Puts objects (or components, by their objects and then their place on them) in the order of
  // the depth-first walk of the loaded scenes.
  void sortDepthFirst(std::vector<Object*>& objects) const;
  void sortDepthFirst(std::vector<Component*>& components) const;
  void depthFirstKey(const Object& o, std::vector<std::uint32_t>& key) const;
  // Scratch of the indexed finds and their sort (finds run no handlers, so never nest).
  mutable std::vector<Component*> foundScratch_;
  mutable std::vector<Object*> taggedScratch_;
  mutable std::vector<std::pair<std::vector<std::uint32_t>, Component*>> keyedScratch_;
  mutable std::vector<std::pair<std::vector<std::uint32_t>, Object*>> keyedObjectScratch_;
  bool inLoadedScene(const Object& o) const;
  template <class T>
  static bool isA(const Component& c) {
    return componentCast<T>(&c) != nullptr;
  }
  // Beyond this many candidates a find of the first one walks the scenes (it may stop early).
  static constexpr std::size_t kIndexedFindLimit = 16;
  static constexpr std::size_t kNoFindLimit = ~std::size_t{0};

  // The parts: the world (tables, indexes, versions, changes), the scene set and the step lists.
  World world_;
  SceneSet sceneSet_;
  StepLists steps_;
  // The watcher of each watched object, by object slot index (the object's flag says it has one).
  std::unordered_map<std::uint32_t, ComponentId> watchers_;
  Sleepers sleepers_;
  mutable ScratchLists<ObjectId> objectScratch_;  // the finds' walks lease from it too
  ScratchLists<ComponentId> componentScratch_;
  std::uint64_t createsNoted_ = 0;  // calls of noteCreatePending so far
  std::vector<ObjectId> destroyQueue_;
  std::vector<ComponentId> destroyComponentQueue_;
  Time time_;
  Input input_;
  TaskScheduler tasks_;
  std::unique_ptr<FrameService> tweenService_;
  Tweens* tweens_ = nullptr;
  Trace trace_;
  std::mt19937 random_{1};
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  bool paused_ = false;
  bool splitFrames_ = false;
  bool frameUnfinished_ = false;
  bool quitRequested_ = false;
  bool quitHandled_ = false;
  std::string quitReason_;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
};

// ---- templates ----

template <class T>
T& Engine::addComponent(Object& object) {
  auto made = std::make_unique<T>();
  made->setOverriddenSteps(overriddenSteps<T>());
  return static_cast<T&>(addComponent(object, std::move(made)));
}

template <class T>
T& Object::add() {
  return engine_->addComponent<T>(*this);
}

template <class T>
T* Object::getInChildren(bool includeInactive) const {
  if (auto* c = get<T>()) return c;
  for (ObjectId childId : transform_.childIds()) {
    Object* child = engine_->object(childId);
    if (!child || (!includeInactive && !child->activeSelf())) continue;
    if (auto* c = child->getInChildren<T>(includeInactive)) return c;
  }
  return nullptr;
}

template <class T>
T* Engine::findFirst() const {
  if (indexedFind(&isA<T>, false, true, foundScratch_, kIndexedFindLimit))
    return foundScratch_.empty() ? nullptr : componentCast<T>(foundScratch_.front());
  T* found = nullptr;
  forEachObject(
      [&](Object& o) {
        if (found || !o.activeInHierarchy()) return;
        for (auto* c : o.getAll<T>())
          if (c->enabled()) {
            found = c;
            return;
          }
      },
      false);
  return found;
}

template <class T>
std::vector<T*> Engine::findAll(bool includeInactive) const {
  std::vector<T*> out;
  findAll(out, includeInactive);
  return out;
}

template <class T>
void Engine::findAll(std::vector<T*>& out, bool includeInactive) const {
  out.clear();
  indexedFind(&isA<T>, includeInactive, false, foundScratch_, kNoFindLimit);
  for (Component* c : foundScratch_) out.push_back(componentCast<T>(c));
}

}  // namespace engine
