// Making, activating, destroying and releasing objects and components.
#include <algorithm>
#include <cassert>
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/guarded.h"
#include "platform/log/log.h"

namespace engine {

void Engine::attachRoot(Object& object, SceneHandle scene) {
  object.scene_ = scene;
  std::vector<ObjectId>& roots = sceneSet_.at(scene).roots;
  // Read before the push, so it is the index the id is about to take: with three roots already
  // listed, the new one gets 3.
  object.siblingPlace_ = static_cast<std::uint32_t>(roots.size());
  roots.push_back(object.id());
  structureChanged();
  // Needs scene_ set and the parent link empty, since a root is active only if its scene is
  // loaded.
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
  o.transform_.linkUnder(p);
  structureChanged();
  refreshActivity(o);
  return o;
}

// Takes ownership of the component. Passing false for runCreateNow leaves onCreate pending, as
// instantiate needs: it fills in the copied fields first and calls runPendingCreates afterwards.
Component& Engine::addComponent(Object& object, std::unique_ptr<Component> component, bool runCreateNow) {
  assert(component && "addComponent needs a component");
  component->engine_ = this;
  component->object_ = object.id();
  component->owner_ = &object;
  const ComponentId id = world_.placeComponent(std::move(component));
  Component& c = world_.componentIn(id);
  c.objectActive_ = object.activeInHierarchy_;
  object.components_.push_back(id);
  structureChanged();
  noteChanged(object);
  typeChanged(c);
  steps_.add(c);
  // Flagged even when onCreate runs on the next line; a later runPendingCreates then finds nothing
  // waiting and clears the flag.
  noteCreatePending(object);
  if (runCreateNow && object.activeInHierarchy()) runCreate(c);
  return c;
}

void Engine::noteCreatePending(Object& o) {
  ++createsNoted_;
  // The climb stops at the first flagged object, because whatever flagged it went on to flag its
  // ancestors.
  for (Object* x = &o; x && !x->createsBelow_; x = x->transform_.parentObject_) x->createsBelow_ = true;
}

void Engine::runCreate(Component& c) {
  if (c.created_) return;
  // Set before the call, so onCreate is not entered again from inside itself and is not retried
  // after it throws; such a component still gets onDestroy.
  c.created_ = true;
  detail::guarded("onCreate", c, [&] { c.onCreate(); });
}

void Engine::runPendingCreates(Object& root) {
  // An inactive root keeps createsBelow_, so its handlers run when a later activation comes
  // through here.
  if (!root.activeInHierarchy() || !root.createsBelow_) return;
  const std::uint64_t notedBefore = createsNoted_;
  // Components may add components or children while we walk: index, don't iterate.
  for (std::size_t i = 0; i < root.components_.size(); ++i)
    if (Component* c = component(root.components_[i])) runCreate(*c);
  auto lease = objectScratch_.lease();
  std::vector<ObjectId>& children = lease.list();
  children = root.transform_.children_;
  for (ObjectId childId : children)
    if (Object* child = object(childId)) runPendingCreates(*child);
  // Every component here is created now, unless a handler added one since (which noted it) or
  // a child's subtree still waits (an inactive part keeps its flag).
  bool pending = false;
  for (ObjectId childId : root.transform_.children_)
    if (Object* child = object(childId); child && child->createsBelow_) {
      pending = true;
      break;
    }
  // An unchanged count proves that no component was noted during the walk, which saves the scan:
  // those listed here were created above.
  if (!pending && createsNoted_ != notedBefore)
    for (ComponentId id : root.components_)
      if (Component* c = component(id); c && !c->created_) {
        pending = true;
        break;
      }
  root.createsBelow_ = pending;
}

void Engine::onActiveChanged(Object& o) {
  if (o.activeInHierarchy())
    runPendingCreates(o);
  else
    tasks_.dropOrphans();
}

// Works from the parent's stored flag, so the parent has to be up to date first. An object set
// active under an inactive parent comes out false, and so does a root whose scene is not loaded.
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

// Only marks and queues; the object still resolves until destroyMarked runs. The mark covers the
// subtree, so destroying a child after its parent returns at once and queues nothing.
void Engine::destroy(Object& o) {
  if (o.destroyMarked_) return;
  markDestroyed(o);
  destroyQueue_.push_back(o.id());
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

void Engine::markDestroyed(Object& o) {
  o.destroyMarked_ = true;
  noteChanged(o);
  notice(o);
  for (ComponentId id : o.components_)
    if (Component* c = component(id)) c->destroyMarked_ = true;
  for (ObjectId childId : o.transform_.children_)
    if (Object* child = object(childId)) markDestroyed(*child);
}

void Engine::keepAcrossLoads(Object& o) {
  if (o.transform_.parent_.generation) {
    log::warning("only root objects survive scene loads: '" + o.path() + "' is a child");
    return;
  }
  if (!sceneSet_.persistent()) sceneSet_.setPersistent(createScene("KeptAcrossLoads"));
  const SceneHandle persistent = sceneSet_.persistent();
  if (o.scene_ == persistent) return;
  detachFromParentOrScene(o);
  attachRoot(o, persistent);
  // attachRoot changes scene_ on the root alone, while each descendant carries its own copy, which
  // detachFromParentOrScene and refreshActivity read once it becomes a root.
  std::function<void(Object&)> setScene = [&](Object& x) {
    x.scene_ = persistent;
    for (ObjectId c : x.transform_.children_)
      if (Object* ch = object(c)) setScene(*ch);
  };
  setScene(o);
  o.keepAcrossLoads_ = true;
  structureChanged();
  noteChanged(o);
}

void Engine::detachFromParentOrScene(Object& o) {
  if (Object* p = object(o.transform_.parent_))
    p->transform_.unlinkChild(o);
  else if (std::vector<ObjectId>* roots = sceneSet_.rootsOf(o.scene_))
    Transform::unlinkRoot(*this, *roots, o);
  // Cleared before refreshActivity, which would otherwise still take the old parent's flag; from
  // here the object is judged as a root of its scene.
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
    // The swap leaves the queue empty, so a destroy made in onDestroy lands there for the next
    // round instead of growing the list being walked.
    comps.swap(destroyComponentQueue_);
    for (ComponentId id : comps) {
      Component* c = component(id);
      if (!c) continue;
      if (c->created_) detail::guarded("onDestroy", *c, [&] { c->onDestroy(); });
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
      // releaseObject does not take the object out of its parent's children or the scene's roots,
      // so that happens here, for the top object only; its descendants' lists go with them.
      detachFromParentOrScene(*o);
      releaseObject(*o);
    }
  }
  steps_.compact(world_);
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
    if (Component* c = component(id); c && c->created_) detail::guarded("onDestroy", *c, [&] { c->onDestroy(); });
  // A second loop, so that an onDestroy can still reach the object's other components whatever
  // their order: with two components, both handlers run before the first release.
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
  // The table is keyed by slot index without the generation, so an entry left behind would answer
  // for the next object in the slot.
  if (o.watched_) watchers_.erase(o.id_.index);
  if (o.transform_.carriesTraveller_) dropTravellers();
  // Whoever still watches this transform must not keep a link to it.
  while (o.transform_.sleepWatchers_ != Sleepers::kNone)
    wakeSleeper(sleepers_.links[o.transform_.sleepWatchers_].sleeper);
  world_.releaseObjectSlot(o);  // its children went first
}

void Engine::releaseComponent(ComponentId id) {
  if (!component(id)) return;
  for (auto& s : systems_) s->componentDestroyed(id);
  const Component& released = world_.componentIn(id);
  // Looked up now because released must not be read once emptyComponentSlot has run, yet the owner
  // is needed for the notice after it.
  Object* owner = object(released.object_);
  if (owner) noteChanged(*owner);
  world_.unindexComponent(released);
  structureChanged();
  typeChanged(released);
  if (released.sleepSlot_ != Sleepers::kNone) wakeSleeper(released.sleepSlot_, false);
  componentWatchersTouched(released);
  steps_.release(released);
  world_.emptyComponentSlot(id);
  if (owner) notice(*owner);  // after the release, so the watcher finds the component gone
  // The slot is given back last, so a component made by the watcher cannot take it while the
  // notice is running.
  world_.freeComponentSlot(id);
}

}  // namespace engine
