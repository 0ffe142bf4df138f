#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "platform/core/registry.h"
#include "platform/log/log.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
// Shared by every engine, so that a version names one state of one engine.
std::uint64_t g_lastStructureVersion = 0;

// Handlers run inside a guard: an error raised by one handler is logged, naming the handler,
// the component and its object, and ends only that handler, as a content or logic error must
// not take the whole frame down.
template <class F>
void guarded(const char* handler, const Component& c, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    log::error(handlerFailure(handler, c, e.what()));
  }
}
}  // namespace

namespace detail {
Object* resolveObject(ObjectId id) { return g_current ? g_current->object(id) : nullptr; }
Component* resolveComponent(ComponentId id) { return g_current ? g_current->component(id) : nullptr; }
}  // namespace detail

Engine::Engine() : tasks_(*this) {
  assert(!g_current && "only one engine may run at a time");
  g_current = this;
  scenes_.emplace_back();  // handle 0 is none
  structureChanged();
  log::setTrace(&trace_);
}

Engine::~Engine() {
  // Teardown is not part of the run: nothing of it reaches the trace, whose listeners may
  // already be gone.
  trace_.setListener(nullptr);
  trace_.close();
  // Destroy everything while handles still resolve, so onDestroy handlers can look around.
  for (auto& slot : objects_)
    if (slot.object && !slot.object->transform_.parent_.generation) destroy(*slot.object);
  destroyMarked();
  systems_.clear();
  log::setTrace(nullptr);
  g_current = nullptr;
}

Engine* Engine::current() { return g_current; }

// ---------------------------------------------------------------- the frame

void Engine::frame(double frameSeconds) {
  // 1. Time.
  time_.advance(frameSeconds);
  trace_.setClock(time_.frameCount, time_.time);
  if (tweenService_) tweenService_->beginFrame(time_);
  {
    std::vector<std::function<void()>> posted;
    {
      std::lock_guard<std::mutex> lock(postedMutex_);
      posted.swap(posted_);
    }
    for (auto& fn : posted) {
      try {
        fn();
      } catch (const std::exception& e) {
        log::error(e.what());
      }
    }
  }

  // 2. Input, and the application events it carries.
  input_.beginFrame(time_.frameCount);
  for (const InputEvent& e : input_.applicationEvents()) {
    if (e.kind == InputEvent::Kind::Pause) setPaused(e.down);
    if (e.kind == InputEvent::Kind::Quit) quit("quit");
  }

  // 3. Start.
  startPending();

  // 4. Physics.
  takeChanges();
  for (auto& s : systems_) s->physicsStep(*this);

  // 5. Per-frame step, in creation order. Components created during this loop wait for the
  //    next frame (they have not started yet).
  runStep(steps_[0], "onUpdate", [](Component& c) { c.onUpdate(); });

  // 6. Delayed tasks.
  tasks_.runDue();

  // 7. Tweens and real-time delayed calls.
  if (tweenService_) tweenService_->runFrameStep(time_);

  // 8. Late per-frame step.
  runStep(steps_[1], "onLateUpdate", [](Component& c) { c.onLateUpdate(); });

  // 9. Draw.
  for (auto& s : systems_) s->draw(*this);

  // 10. End-of-frame waits.
  tasks_.runEndOfFrame();

  // 11. Destruction, then scene loads and unloads.
  destroyMarked();
  processSceneOps();
}

template <class Handler>
void Engine::runStep(std::vector<StepEntry>& list, const char* handlerName, Handler handler) {
  // Appends during the loop are not reached; the list shrinks only at step 11, and not while a
  // step runs (a scene unloaded from a handler releases, but does not compact).
  const bool outer = !stepping_;
  stepping_ = true;
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!list[i].live) continue;
    Component* c = list[i].component;
    guarded(handlerName, *c, [&] { handler(*c); });
  }
  if (outer) stepping_ = false;
}

void Engine::refreshSteps(Component& c) {
  const bool live = c.started_ && c.enabled_ && c.objectActive_ && c.sleepSlot_ == Sleepers::kNone;
  for (int k = 0; k < 2; ++k)
    if (c.stepPlace_[k] != Component::kNoStepPlace) steps_[k][c.stepPlace_[k]].live = live;
}

void Engine::handInTweens(std::unique_ptr<FrameService> service, Tweens& tweens) {
  tweenService_ = std::move(service);
  tweens_ = &tweens;
}

void Engine::postToMainThread(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(postedMutex_);
  posted_.push_back(std::move(fn));
}

void Engine::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  trace_.emit("pause", {{"paused", paused}});
  std::vector<ComponentId> order = updateOrder_;
  for (ComponentId id : order)
    if (Component* c = component(id)) guarded("onPause", *c, [&] { c->onPause(paused); });
}

void Engine::quit(std::string reason) {
  quitRequested_ = true;
  if (quitReason_.empty()) quitReason_ = std::move(reason);
  if (quitHandled_) return;
  quitHandled_ = true;
  std::vector<ComponentId> order = updateOrder_;
  for (ComponentId id : order)
    if (Component* c = component(id)) guarded("onQuit", *c, [&] { c->onQuit(); });
}

void Engine::startPending() {
  if (pendingStart_.empty()) return;
  auto lease = componentScratch_.lease();
  std::vector<ComponentId>& pending = lease.list();
  pending.swap(pendingStart_);
  for (ComponentId id : pending) {
    Component* c = component(id);
    if (!c) continue;
    if (c->created_ && c->enabled_ && c->objectActive_) {
      c->started_ = true;
      refreshSteps(*c);
      guarded("onStart", *c, [&] { c->onStart(); });
    } else {
      pendingStart_.push_back(id);
    }
  }
}

// ---------------------------------------------------------------- objects

Object& Engine::allocateObject(std::string name) {
  std::uint32_t index;
  if (!freeObjects_.empty()) {
    index = freeObjects_.back();
    freeObjects_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(objects_.size());
    objects_.emplace_back();
  }
  ObjectSlot& slot = objects_[index];
  ObjectId id;
  id.index = index;
  id.generation = slot.generation;
  slot.object = std::make_unique<Object>(*this, id);
  slot.object->name_ = std::move(name);
  return *slot.object;
}

SceneHandle Engine::defaultScene() {
  for (std::size_t i = 1; i < scenes_.size(); ++i)
    if (scenes_[i].loaded && scenes_[i].handle != persistentScene_) return scenes_[i].handle;
  return createScene("Untitled");
}

SceneHandle Engine::createScene(std::string name, bool templateStore) {
  Scene s;
  s.handle = static_cast<SceneHandle>(scenes_.size());
  s.name = std::move(name);
  s.loaded = !templateStore;
  s.templateStore = templateStore;
  scenes_.push_back(std::move(s));
  structureChanged();
  return scenes_.back().handle;
}

SceneHandle Engine::templateStore() {
  if (!templateStore_) templateStore_ = createScene("Templates", true);
  return templateStore_;
}

void Engine::attachRoot(Object& object, SceneHandle scene) {
  object.scene_ = scene;
  scenes_[scene].roots.push_back(object.id());
  structureChanged();
  refreshActivity(object);
  noteChanged(object);
}

Object& Engine::createObject(std::string name, SceneHandle scene) {
  Object& o = allocateObject(std::move(name));
  attachRoot(o, scene ? scene : defaultScene());
  return o;
}

Object& Engine::createObject(std::string name, Transform& parent) {
  Object& o = allocateObject(std::move(name));
  Object& p = parent.object();
  o.scene_ = p.scene_;
  o.transform_.parent_ = p.id();
  o.transform_.parentObject_ = &p;
  o.transform_.touch();
  p.transform_.children_.push_back(o.id());
  structureChanged();
  refreshActivity(o);
  return o;
}

Object* Engine::object(ObjectId id) const {
  if (id.generation == 0 || id.index >= objects_.size()) return nullptr;
  const ObjectSlot& slot = objects_[id.index];
  return slot.generation == id.generation ? slot.object.get() : nullptr;
}

Component* Engine::component(ComponentId id) const {
  if (id.generation == 0 || id.index >= components_.size()) return nullptr;
  const ComponentSlot& slot = components_[id.index];
  return slot.generation == id.generation ? slot.component.get() : nullptr;
}

Component& Engine::addComponent(Object& object, std::unique_ptr<Component> component, bool runCreateNow) {
  assert(component && "addComponent needs a component");
  std::uint32_t index;
  if (!freeComponents_.empty()) {
    index = freeComponents_.back();
    freeComponents_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(components_.size());
    components_.emplace_back();
  }
  ComponentSlot& slot = components_[index];
  ComponentId id;
  id.index = index;
  id.generation = slot.generation;
  component->engine_ = this;
  component->object_ = object.id();
  component->owner_ = &object;
  component->id_ = id;
  slot.component = std::move(component);
  Component& c = *slot.component;
  c.objectActive_ = object.activeInHierarchy_;
  object.components_.push_back(id);
  auto& sameType = byType_[std::type_index(typeid(c))];
  c.byTypePlace_ = static_cast<std::uint32_t>(sameType.size());
  sameType.push_back(id);
  structureChanged();
  noteChanged(object);
  typeChanged(c);
  updateOrder_.push_back(id);
  for (int k = 0; k < 2; ++k)
    if (c.steps_ & (k == 0 ? kUpdateStep : kLateUpdateStep)) {
      c.stepPlace_[k] = static_cast<std::uint32_t>(steps_[k].size());
      steps_[k].push_back({&c, false});
    }
  pendingStart_.push_back(id);
  if (runCreateNow && object.activeInHierarchy()) runCreate(c);
  return c;
}

void Engine::runCreate(Component& c) {
  if (c.created_) return;
  c.created_ = true;
  guarded("onCreate", c, [&] { c.onCreate(); });
}

void Engine::runPendingCreates(Object& root) {
  if (!root.activeInHierarchy()) return;
  // Components may add components or children while we walk: index, don't iterate.
  for (std::size_t i = 0; i < root.components_.size(); ++i)
    if (Component* c = component(root.components_[i])) runCreate(*c);
  auto lease = objectScratch_.lease();
  std::vector<ObjectId>& children = lease.list();
  children = root.transform_.children_;
  for (ObjectId childId : children)
    if (Object* child = object(childId)) runPendingCreates(*child);
}

void Engine::onActiveChanged(Object& o) {
  if (o.activeInHierarchy())
    runPendingCreates(o);
  else
    tasks_.dropOrphans();
}

void Engine::destroy(Object& o) {
  if (o.destroyMarked_) return;
  markDestroyed(o);
  destroyQueue_.push_back(o.id());
}

void Engine::markDestroyed(Object& o) {
  o.destroyMarked_ = true;
  noteChanged(o);
  notice(o);
  for (ComponentId id : o.components_)
    if (Component* c = component(id)) c->destroyMarked_ = true;
  for (ObjectId childId : o.transform_.children_)
    if (Object* child = object(childId)) markDestroyed(*child);
}

void Engine::destroy(Component& c) {
  if (c.destroyMarked_) return;
  c.destroyMarked_ = true;
  if (Object* o = object(c.object_)) {
    noteChanged(*o);
    notice(*o);
  }
  destroyComponentQueue_.push_back(c.id());
}

void Engine::keepAcrossLoads(Object& o) {
  if (o.transform_.parent_.generation) {
    log::warning("only root objects survive scene loads: '" + o.path() + "' is a child");
    return;
  }
  if (!persistentScene_) persistentScene_ = createScene("KeptAcrossLoads");
  if (o.scene_ == persistentScene_) return;
  detachFromParentOrScene(o);
  attachRoot(o, persistentScene_);
  std::function<void(Object&)> setScene = [&](Object& x) {
    x.scene_ = persistentScene_;
    for (ObjectId c : x.transform_.children_)
      if (Object* ch = object(c)) setScene(*ch);
  };
  setScene(o);
  o.keepAcrossLoads_ = true;
  structureChanged();
  noteChanged(o);
}

void Engine::detachFromParentOrScene(Object& o) {
  if (Object* p = object(o.transform_.parent_)) {
    auto& siblings = p->transform_.children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), o.id()), siblings.end());
  } else if (o.scene_ && o.scene_ < scenes_.size()) {
    auto& roots = scenes_[o.scene_].roots;
    roots.erase(std::remove(roots.begin(), roots.end(), o.id()), roots.end());
  }
  o.transform_.parent_ = {};
  o.transform_.parentObject_ = nullptr;
  o.transform_.touch();
  structureChanged();
  refreshActivity(o);
  noteChanged(o);
}

void Engine::destroyMarked() {
  // onDestroy handlers may destroy more: loop until nothing is left.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    auto compLease = componentScratch_.lease();
    std::vector<ComponentId>& comps = compLease.list();
    comps.swap(destroyComponentQueue_);
    for (ComponentId id : comps) {
      Component* c = component(id);
      if (!c) continue;
      if (c->created_) guarded("onDestroy", *c, [&] { c->onDestroy(); });
      if (Object* o = object(c->object_)) {
        auto& list = o->components_;
        list.erase(std::remove(list.begin(), list.end(), id), list.end());
      }
      releaseComponent(id);
    }
    auto objLease = objectScratch_.lease();
    std::vector<ObjectId>& objs = objLease.list();
    objs.swap(destroyQueue_);
    for (ObjectId id : objs) {
      Object* o = object(id);
      if (!o) continue;
      if (trace_.enabled()) trace_.emit("destroy", {{"obj", o->path()}});
      detachFromParentOrScene(*o);
      releaseObject(*o);
    }
  }
  // The lists keep creation order; drop what died once it is a good share of them (dead
  // entries resolve to none and are skipped until then), so a frame that releases a few pays
  // for a few rather than for a pass over every component.
  if (!stepping_ && releasedSinceCompaction_ > 0 && releasedSinceCompaction_ * 8 >= updateOrder_.size()) {
    auto dropDead = [&](std::vector<ComponentId>& list) {
      list.erase(std::remove_if(list.begin(), list.end(), [&](ComponentId id) { return component(id) == nullptr; }),
                 list.end());
    };
    dropDead(updateOrder_);
    for (int k = 0; k < 2; ++k) {
      std::vector<StepEntry>& list = steps_[k];
      std::size_t kept = 0;
      for (const StepEntry& e : list) {
        if (!e.component) continue;
        e.component->stepPlace_[k] = static_cast<std::uint32_t>(kept);
        list[kept++] = e;
      }
      list.resize(kept);
    }
    dropDead(pendingStart_);
    releasedSinceCompaction_ = 0;
  }
  tasks_.dropOrphans();
}

void Engine::releaseObject(Object& o) {
  // Children first, then the object's own components, each after its onDestroy.
  auto childLease = objectScratch_.lease();
  std::vector<ObjectId>& children = childLease.list();
  children = o.transform_.children_;
  for (ObjectId childId : children)
    if (Object* child = object(childId)) releaseObject(*child);
  auto compLease = componentScratch_.lease();
  std::vector<ComponentId>& comps = compLease.list();
  comps = o.components_;
  for (ComponentId id : comps)
    if (Component* c = component(id); c && c->created_) guarded("onDestroy", *c, [&] { c->onDestroy(); });
  for (ComponentId id : comps) releaseComponent(id);
  // A child that a handler added while this object was going is not released with it: it
  // stays, as a root of nothing, and must not keep a parent that is gone.
  for (ObjectId childId : o.transform_.children_)
    if (Object* child = object(childId)) {
      child->transform_.parent_ = {};
      child->transform_.parentObject_ = nullptr;
      child->transform_.markWorldStale();
      refreshActivity(*child);
    }
  ObjectSlot& slot = objects_[o.id_.index];
  std::uint32_t index = o.id_.index;
  if (o.watched_) watchers_.erase(index);
  if (o.transform_.carriesTraveller_) dropTravellers();
  // Whoever still watches this transform must not keep a link to it.
  while (o.transform_.sleepWatchers_ != Sleepers::kNone)
    wakeSleeper(sleepers_.links[o.transform_.sleepWatchers_].sleeper);
  retag(o, "Untagged");
  slot.object.reset();
  structureChanged();  // its children went first
  if (++slot.generation == 0) slot.generation = 1;
  freeObjects_.push_back(index);
}

void Engine::releaseComponent(ComponentId id) {
  if (!component(id)) return;
  for (auto& s : systems_) s->componentDestroyed(id);
  ComponentSlot& slot = components_[id.index];
  Object* owner = object(slot.component->object_);
  if (owner) noteChanged(*owner);
  const Component& released = *slot.component;  // named, so typeid reads no expression with effects
  // The per-type lists keep no order: the last entry takes the released one's place.
  auto& sameType = byType_[std::type_index(typeid(released))];
  const ComponentId last = sameType.back();
  sameType[released.byTypePlace_] = last;
  components_[last.index].component->byTypePlace_ = released.byTypePlace_;
  sameType.pop_back();
  structureChanged();
  typeChanged(*slot.component);
  if (released.sleepSlot_ != Sleepers::kNone) wakeSleeper(released.sleepSlot_);
  for (int k = 0; k < 2; ++k)
    if (released.stepPlace_[k] != Component::kNoStepPlace) steps_[k][released.stepPlace_[k]] = {};
  slot.component.reset();
  if (owner) notice(*owner);  // after the release, so the watcher finds the component gone
  ++releasedSinceCompaction_;
  if (++slot.generation == 0) slot.generation = 1;
  freeComponents_.push_back(id.index);
}

std::size_t Engine::objectCount() const {
  std::size_t n = 0;
  for (const auto& s : objects_) n += s.object ? 1 : 0;
  return n;
}

std::size_t Engine::componentCount() const {
  std::size_t n = 0;
  for (const auto& s : components_) n += s.component ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------- finding

void Engine::forEachInScene(const Scene& s, const std::function<void(Object&)>& fn, bool includeInactive) const {
  auto lease = objectScratch_.lease();
  std::vector<ObjectId>& roots = lease.list();
  roots = s.roots;
  for (ObjectId r : roots)
    if (Object* o = object(r)) forEachInSubtree(*o, fn, includeInactive);
}

void Engine::forEachInSubtree(Object& o, const std::function<void(Object&)>& fn, bool includeInactive) const {
  if (!includeInactive && !o.activeSelf()) return;
  fn(o);
  auto lease = objectScratch_.lease();
  std::vector<ObjectId>& children = lease.list();
  children = o.transform_.children_;
  for (ObjectId c : children)
    if (Object* child = object(c)) forEachInSubtree(*child, fn, includeInactive);
}

void Engine::forEachObject(const std::function<void(Object&)>& fn, bool includeInactive) const {
  for (std::size_t i = 1; i < scenes_.size(); ++i)
    if (scenes_[i].loaded) forEachInScene(scenes_[i], fn, includeInactive);
}

void Engine::takeChanges() {
  changedNow_.swap(changed_);
  changed_.clear();
  for (ObjectId id : changedNow_)
    if (Object* o = object(id)) o->changeListed_ = false;
  everythingChangedNow_ = everythingChanged_;
  everythingChanged_ = false;
}

void Engine::structureChanged() { structureVersion_ = ++g_lastStructureVersion; }

void Engine::refreshActivity(Object& o) {
  bool active = o.active_;
  if (active) {
    if (const Object* parent = o.transform_.parentObject_) {
      active = parent->activeInHierarchy_;
    } else {
      const Scene* s = scene(o.scene_);
      active = s && s->loaded;
    }
  }
  if (active != o.activeInHierarchy_) setActivity(o, active);
}

void Engine::setActivity(Object& o, bool active) {
  // The descendants' flags agree with this object's old flag, so only those whose own flag is
  // set can change; a subtree whose flag stands is left as it is.
  o.activeInHierarchy_ = active;
  for (ComponentId id : o.components_)
    if (Component* c = component(id)) {
      c->objectActive_ = active;
      refreshSteps(*c);
    }
  for (ObjectId childId : o.transform_.children_)
    if (Object* child = object(childId); child && child->active_ && child->activeInHierarchy_ != active)
      setActivity(*child, active);
}

void Engine::setSceneLoaded(SceneHandle h, bool loaded) {
  scenes_[h].loaded = loaded;
  structureChanged();
  noteEverythingChanged();
  for (ObjectId r : scenes_[h].roots)
    if (Object* o = object(r)) refreshActivity(*o);
}

void Engine::retag(Object& o, std::string tag) {
  if (o.tag_ == tag) return;
  constexpr std::string_view kUntagged = "Untagged";
  if (o.tag_ != kUntagged) {
    auto it = tagged_.find(o.tag_);
    if (it != tagged_.end()) {
      // The lists keep no order: the last entry takes the leaving one's place.
      auto& list = it->second;
      const ObjectId last = list.back();
      list[o.tagPlace_] = last;
      objects_[last.index].object->tagPlace_ = o.tagPlace_;
      list.pop_back();
      if (list.empty()) tagged_.erase(it);
    }
  }
  o.tag_ = std::move(tag);
  if (o.tag_ != kUntagged) {
    auto& list = tagged_[o.tag_];
    o.tagPlace_ = static_cast<std::uint32_t>(list.size());
    list.push_back(o.id());
  }
  structureChanged();
}

bool Engine::inLoadedScene(const Object& o) const {
  const Scene* s = scene(o.scene_);
  return s && s->loaded;
}

void Engine::depthFirstKey(const Object& o, std::vector<std::uint32_t>& key) const {
  // From the object up: its place among its siblings (or the scene's roots), then the scene.
  key.clear();
  const Object* x = &o;
  while (true) {
    const Object* parent = object(x->transform_.parent_);
    const std::vector<ObjectId>& siblings = parent ? parent->transform_.children_ : scenes_[x->scene_].roots;
    auto it = std::find(siblings.begin(), siblings.end(), x->id());
    key.push_back(static_cast<std::uint32_t>(it - siblings.begin()));
    if (!parent) break;
    x = parent;
  }
  key.push_back(x->scene_);
  std::reverse(key.begin(), key.end());
}

void Engine::sortDepthFirst(std::vector<Object*>& objects) const {
  if (objects.size() < 2) return;
  auto& keyed = keyedObjectScratch_;
  if (keyed.size() < objects.size()) keyed.resize(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    depthFirstKey(*objects[i], keyed[i].first);
    keyed[i].second = objects[i];
  }
  // An ancestor's key is a prefix of its descendants' and sorts first, as the walk visits it.
  std::sort(keyed.begin(), keyed.begin() + static_cast<std::ptrdiff_t>(objects.size()),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < objects.size(); ++i) objects[i] = keyed[i].second;
}

void Engine::sortDepthFirst(std::vector<Component*>& components) const {
  if (components.size() < 2) return;
  auto& keyed = keyedScratch_;
  if (keyed.size() < components.size()) keyed.resize(components.size());
  for (std::size_t i = 0; i < components.size(); ++i) {
    const Object& o = *object(components[i]->object_);
    depthFirstKey(o, keyed[i].first);
    auto it = std::find(o.components_.begin(), o.components_.end(), components[i]->id_);
    keyed[i].first.push_back(static_cast<std::uint32_t>(it - o.components_.begin()));
    keyed[i].second = components[i];
  }
  const auto end = keyed.begin() + static_cast<std::ptrdiff_t>(components.size());
  std::sort(keyed.begin(), end, [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < components.size(); ++i) components[i] = keyed[i].second;
}

bool Engine::indexedFind(TypeTest test, bool includeInactive, bool enabledOnly, std::vector<Component*>& out) const {
  out.clear();
  for (const auto& [type, ids] : byType_) {
    if (ids.empty()) continue;
    const Component* sample = component(ids.front());
    if (!sample || !test(*sample)) continue;
    for (ComponentId id : ids) {
      Component* c = component(id);
      if (!c || (enabledOnly && !c->enabled_)) continue;
      const Object* o = object(c->object_);
      if (!o || !(includeInactive ? inLoadedScene(*o) : o->activeInHierarchy())) continue;
      if (out.size() == kIndexedFindLimit) return false;
      out.push_back(c);
    }
  }
  sortDepthFirst(out);
  return true;
}

Object* Engine::findWithTag(std::string_view tag) const {
  if (tag != "Untagged") {
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return nullptr;
    if (it->second.size() <= kIndexedFindLimit) {
      std::vector<Object*>& hits = taggedScratch_;
      hits.clear();
      for (ObjectId id : it->second)
        if (Object* o = object(id); o && o->activeInHierarchy()) hits.push_back(o);
      sortDepthFirst(hits);
      return hits.empty() ? nullptr : hits.front();
    }
  }
  Object* found = nullptr;
  forEachObject(
      [&](Object& o) {
        if (!found && o.compareTag(tag) && o.activeInHierarchy()) found = &o;
      },
      false);
  return found;
}

std::vector<Object*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  findAllWithTag(tag, out);
  return out;
}

void Engine::findAllWithTag(std::string_view tag, std::vector<Object*>& out) const {
  out.clear();
  if (tag != "Untagged") {
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return;
    if (it->second.size() <= kIndexedFindLimit) {
      for (ObjectId id : it->second)
        if (Object* o = object(id); o && o->activeInHierarchy()) out.push_back(o);
      sortDepthFirst(out);
      return;
    }
  }
  forEachObject(
      [&](Object& o) {
        if (o.compareTag(tag) && o.activeInHierarchy()) out.push_back(&o);
      },
      false);
}

Object* Engine::findByName(std::string_view name) const {
  Object* found = nullptr;
  forEachObject(
      [&](Object& o) {
        if (!found && o.name() == name) found = &o;
      },
      true);
  return found;
}

// ---------------------------------------------------------------- scenes

bool Engine::buildScene(const std::string& file, SceneHandle handle, std::string* error) {
  if (!builder_) {
    if (error) *error = "no scene builder is set: cannot load '" + file + "'";
    return false;
  }
  // Build unloaded, so no handler runs until every object and reference is in place.
  setSceneLoaded(handle, false);
  bool ok = builder_(*this, file, handle, error);
  if (!ok) {
    std::vector<ObjectId> roots = scenes_[handle].roots;
    for (ObjectId r : roots)
      if (Object* o = object(r)) destroy(*o);
    destroyMarked();
    return false;
  }
  setSceneLoaded(handle, true);
  std::vector<ObjectId> roots = scenes_[handle].roots;
  for (ObjectId r : roots)
    if (Object* o = object(r)) runPendingCreates(*o);
  return true;
}

bool Engine::loadSceneNow(const std::string& nameOrFile, std::string* error) {
  const std::string* file = catalogue_.fileOf(nameOrFile);
  std::string path = file ? *file : nameOrFile;
  std::string name = file ? nameOrFile : path;
  SceneHandle h = createScene(name);
  scenes_[h].file = path;
  trace_.emit("scene", {{"op", "load"}, {"scene", name}});
  if (!buildScene(path, h, error)) {
    setSceneLoaded(h, false);
    return false;
  }
  trace_.emit("scene", {{"op", "loaded"}, {"scene", name}});
  std::vector<SceneListener> listeners = loadedListeners_;
  for (auto& l : listeners) l(scenes_[h]);
  return true;
}

SceneOpId Engine::loadSceneAsync(const std::string& name, LoadMode mode) {
  SceneOpId id{nextOpId_++};
  sceneOps_.push_back({id, true, name, mode});
  trace_.emit("scene", {{"op", "load"}, {"scene", name}});
  return id;
}

SceneOpId Engine::unloadSceneAsync(const std::string& name) {
  SceneOpId id{nextOpId_++};
  sceneOps_.push_back({id, false, name, LoadMode::Additive});
  return id;
}

bool Engine::isDone(SceneOpId op) const {
  return std::find(finishedOps_.begin(), finishedOps_.end(), op.value) != finishedOps_.end();
}

void Engine::unloadScene(SceneHandle h) {
  std::vector<ObjectId> roots = scenes_[h].roots;
  for (ObjectId r : roots)
    if (Object* o = object(r)) destroy(*o);
  destroyMarked();
  setSceneLoaded(h, false);
  scenes_[h].roots.clear();
  trace_.emit("scene", {{"op", "unload"}, {"scene", scenes_[h].name}});
}

void Engine::processSceneOps() {
  if (sceneOps_.empty()) return;
  std::vector<PendingSceneOp> ops;
  ops.swap(sceneOps_);
  for (const PendingSceneOp& op : ops) {
    if (op.load) {
      const std::string* file = catalogue_.fileOf(op.name);
      if (!file) {
        log::error("cannot load scene '" + op.name + "': it is not in the scene catalogue");
      } else {
        if (op.mode == LoadMode::Single)
          for (std::size_t i = 1; i < scenes_.size(); ++i)
            if (scenes_[i].loaded && scenes_[i].handle != persistentScene_) unloadScene(scenes_[i].handle);
        SceneHandle h = createScene(op.name);
        scenes_[h].file = *file;
        std::string error;
        if (buildScene(*file, h, &error)) {
          trace_.emit("scene", {{"op", "loaded"}, {"scene", op.name}});
          std::vector<SceneListener> listeners = loadedListeners_;
          for (auto& l : listeners) l(scenes_[h]);
        } else {
          setSceneLoaded(h, false);
          log::error(error);
        }
      }
    } else {
      bool found = false;
      for (std::size_t i = 1; i < scenes_.size(); ++i)
        if (scenes_[i].loaded && scenes_[i].name == op.name && scenes_[i].handle != persistentScene_) {
          unloadScene(scenes_[i].handle);
          found = true;
          break;
        }
      if (!found) log::warning("cannot unload scene '" + op.name + "': it is not loaded");
    }
    finishedOps_.push_back(op.id.value);
  }
}

std::size_t Engine::loadedSceneCount() const {
  std::size_t n = 0;
  for (std::size_t i = 1; i < scenes_.size(); ++i) n += scenes_[i].loaded ? 1 : 0;
  return n;
}

const Scene* Engine::loadedSceneAt(std::size_t index) const {
  for (std::size_t i = 1; i < scenes_.size(); ++i)
    if (scenes_[i].loaded && index-- == 0) return &scenes_[i];
  return nullptr;
}

const Scene* Engine::sceneByName(std::string_view name) const {
  for (std::size_t i = 1; i < scenes_.size(); ++i)
    if (scenes_[i].loaded && scenes_[i].name == name) return &scenes_[i];
  return nullptr;
}

const Scene* Engine::scene(SceneHandle h) const { return h && h < scenes_.size() ? &scenes_[h] : nullptr; }

// ---------------------------------------------------------------- copying

Object& Engine::instantiate(const Object& original, Vec3 position, Quat rotation, Transform* parent) {
  Object& copy = instantiate(original, parent);
  copy.transform().setPosition(position);
  copy.transform().setRotation(rotation);
  return copy;
}

Object& Engine::instantiate(const Object& original, Transform* parent, SceneHandle sceneHandle) {
  const ComponentRegistry& registry = ComponentRegistry::global();
  RefRemap remap;
  struct Pending {
    const Component* source;
    Component* copy;
    const ComponentType* type;
  };
  std::vector<Pending> pending;

  // The source subtree in depth-first order, each entry with its parent's entry, listed before
  // anything is made: a copy placed inside its own original must not be copied as well.
  constexpr std::size_t kNoEntry = ~std::size_t{0};
  std::vector<std::pair<const Object*, std::size_t>> sources, stack{{&original, kNoEntry}};
  while (!stack.empty()) {
    auto [src, parentEntry] = stack.back();
    stack.pop_back();
    const std::size_t entry = sources.size();
    sources.emplace_back(src, parentEntry);
    const auto& kids = src->transform_.children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (const Object* child = object(*it)) stack.emplace_back(child, entry);
  }

  SceneHandle target = sceneHandle;
  if (!parent && !target) {
    // A copy of an object that lives in a loaded scene stays in that scene; a copy of a template
    // goes to the first loaded scene.
    const Scene* srcScene = scene(original.scene_);
    target = (srcScene && srcScene->loaded && !srcScene->templateStore) ? original.scene_ : defaultScene();
  }

  // Objects first (the whole subtree), then components, so references can be remapped.
  std::vector<Object*> copies(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const Object& src = *sources[i].first;
    Transform* p = i == 0 ? parent : &copies[sources[i].second]->transform_;
    Object& dst = allocateObject(src.name_);
    copies[i] = &dst;
    retag(dst, src.tag_);
    dst.layer_ = src.layer_;
    dst.active_ = src.active_;
    dst.transform_.localPosition_ = src.transform_.localPosition_;
    dst.transform_.localRotation_ = src.transform_.localRotation_;
    dst.transform_.localScale_ = src.transform_.localScale_;
    dst.transform_.touch();
    if (p) {
      Object& po = p->object();
      dst.scene_ = po.scene_;
      dst.transform_.parent_ = po.id();
      dst.transform_.parentObject_ = &po;
      dst.transform_.touch();
      po.transform_.children_.push_back(dst.id());
      refreshActivity(dst);
    } else {
      attachRoot(dst, target);
    }
    remap.objects[src.id()] = dst.id();
  }
  Object& root = *copies.front();
  structureChanged();  // the copies' flags and places were written directly
  noteChanged(root);

  for (std::size_t i = 0; i < sources.size(); ++i) {
    const Object& src = *sources[i].first;
    for (ComponentId cid : src.components_) {
      const Component* c = component(cid);
      if (!c) continue;
      const ComponentType* type = registry.find(c->typeName());
      if (!type) {
        log::error("cannot copy component '" + std::string(c->typeName()) + "' of '" + src.path() +
                   "': the type is not registered");
        continue;
      }
      std::unique_ptr<Component> made = type->create();
      made->enabled_ = c->enabled_;
      Component& added = addComponent(*copies[i], std::move(made), false);
      remap.components[cid] = added.id();
      pending.push_back({c, &added, type});
    }
  }
  for (const Pending& p : pending)
    for (const FieldInfo& f : p.type->fields) f.copy(*p.copy, *p.source, remap);

  runPendingCreates(root);
  return root;
}

}  // namespace engine
