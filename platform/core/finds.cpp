// Finds by tag, type and name: through the indexes when few qualify, else by the walk.
#include <algorithm>

#include "platform/core/engine.h"

namespace engine {

// Walks a copy of the root ids, since `fn` may change the scene's list. Each id is looked up again
// when its turn comes, and one that no longer resolves is skipped.
void Engine::forEachInScene(const Scene& s, const std::function<void(Object&)>& fn, bool includeInactive) const {
  auto lease = objectScratch_.lease();
  std::vector<ObjectId>& roots = lease.list();
  roots = s.roots;
  for (ObjectId r : roots)
    if (Object* o = object(r)) forEachInSubtree(*o, fn, includeInactive);
}

void Engine::forEachInSubtree(Object& o, const std::function<void(Object&)>& fn, bool includeInactive) const {
  // Skipping an inactive object skips its whole subtree. Only its own flag is tested, so a walk
  // started below an inactive parent still runs.
  if (!includeInactive && !o.activeSelf()) return;
  fn(o);
  // The children are copied after `fn` has run, so those it adds to this object are visited too.
  // Each level of the recursion takes its own lease because the outer levels are still going
  // through their lists.
  auto lease = objectScratch_.lease();
  std::vector<ObjectId>& children = lease.list();
  children = o.transform_.children_;
  for (ObjectId c : children)
    if (Object* child = object(c)) forEachInSubtree(*child, fn, includeInactive);
}

void Engine::forEachObject(const std::function<void(Object&)>& fn, bool includeInactive) const {
  // Scenes are visited by rising handle, the order that the sort keys reproduce by starting with
  // the scene.
  for (SceneHandle h = 1; h < sceneSet_.end(); ++h)
    if (sceneSet_.at(h).loaded) forEachInScene(sceneSet_.at(h), fn, includeInactive);
}

bool Engine::inLoadedScene(const Object& o) const {
  const Scene* s = scene(o.scene_);
  return s && s->loaded;
}

// Builds a key whose lexicographic order is the order of the walk. The third child of the second
// root in scene 1 collects 2, 1, 1 on the way up, reversed to 1, 1, 2.
void Engine::depthFirstKey(const Object& o, std::vector<std::uint32_t>& key) const {
  // From the object up: its place among its siblings (or the scene's roots), then the scene.
  // A place with gaps before it is not the sibling index, but orders the siblings the same way.
  key.clear();
  const Object* x = &o;
  while (true) {
    const Object* parent = object(x->transform_.parent_);
    const std::vector<ObjectId>& siblings = parent ? parent->transform_.children_ : sceneSet_.at(x->scene_).roots;
    // The stored place is a hint, used only if that slot really holds this object; otherwise the
    // list is searched.
    std::size_t place = x->siblingPlace_;
    if (place >= siblings.size() || !(siblings[place] == x->id()))  // in no list: after them all
      place = static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), x->id()) - siblings.begin());
    key.push_back(static_cast<std::uint32_t>(place));
    if (!parent) break;
    x = parent;
  }
  key.push_back(x->scene_);
  std::reverse(key.begin(), key.end());
}

void Engine::sortDepthFirst(std::vector<Object*>& objects) const {
  if (objects.size() < 2) return;
  auto& keyed = keyedObjectScratch_;
  // The scratch list only grows, so its key vectors can be reused. Entries past the current count
  // are left from earlier calls, which is why the sort stops at that count.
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
    // The object is used without a null check, so callers must pass only components whose object
    // still resolves, as indexedFind does.
    const Object& o = *object(components[i]->object_);
    depthFirstKey(o, keyed[i].first);
    auto it = std::find(o.components_.begin(), o.components_.end(), components[i]->id_);
    // Components of one object share the rest of the key and are ordered by their place in its
    // list.
    keyed[i].first.push_back(static_cast<std::uint32_t>(it - o.components_.begin()));
    keyed[i].second = components[i];
  }
  const auto end = keyed.begin() + static_cast<std::ptrdiff_t>(components.size());
  std::sort(keyed.begin(), end, [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < components.size(); ++i) components[i] = keyed[i].second;
}

// Returns false as soon as more than `limit` components qualify. With a limit of 2, the third
// match ends the search, and `out` then holds two unsorted entries that are not the full answer.
// Exactly `limit` matches still succeed.
bool Engine::indexedFind(TypeTest test, bool includeInactive, bool enabledOnly, std::vector<Component*>& out,
                         std::size_t limit) const {
  out.clear();
  for (const auto& [type, entry] : world_.byType()) {
    const std::vector<ComponentId>& ids = entry.ids;
    if (ids.empty()) continue;
    // The index groups components by type, so testing one of them decides for the whole group.
    const Component* sample = component(ids.front());
    if (!sample || !test(*sample)) continue;
    for (ComponentId id : ids) {
      Component* c = component(id);
      if (!c || (enabledOnly && !c->enabled_)) continue;
      const Object* o = object(c->object_);
      // With inactive objects included, being in a loaded scene is enough; otherwise the object
      // must be active along with its parents.
      if (!o || !(includeInactive ? inLoadedScene(*o) : o->activeInHierarchy())) continue;
      if (out.size() == limit) return false;
      out.push_back(c);
    }
  }
  sortDepthFirst(out);
  return true;
}

Object* Engine::findWithTag(std::string_view tag) const {
  if (tag != "Untagged") {
    auto it = world_.tagged().find(tag);
    // A tag absent from the index answers at once, without a walk.
    if (it == world_.tagged().end()) return nullptr;
    if (it->second.size() <= kIndexedFindLimit) {
      std::vector<Object*>& hits = taggedScratch_;
      hits.clear();
      for (ObjectId id : it->second)
        if (Object* o = object(id); o && o->activeInHierarchy()) hits.push_back(o);
      // The index is not in walk order, so the hits are sorted to make the front one the same
      // object the walk would find first.
      sortDepthFirst(hits);
      return hits.empty() ? nullptr : hits.front();
    }
  }
  Object* found = nullptr;
  forEachObject(
      [&](Object& o) {
        // The walk cannot be stopped early, so the test on `found` keeps the first match while the
        // rest goes by.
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

void Engine::findAllWithTag(std::string_view tag, std::vector<Object*>& out, bool includeInactive) const {
  out.clear();
  auto seen = [&](const Object& o) { return includeInactive ? inLoadedScene(o) : o.activeInHierarchy(); };
  if (tag != "Untagged") {
    auto it = world_.tagged().find(tag);
    if (it == world_.tagged().end()) return;
    // Unlike findWithTag, this uses the index however many objects carry the tag, since all of
    // them have to be looked at anyway.
    for (ObjectId id : it->second)
      if (Object* o = object(id); o && seen(*o)) out.push_back(o);
    sortDepthFirst(out);
    return;
  }
  forEachObject(
      [&](Object& o) {
        if (o.compareTag(tag) && seen(o)) out.push_back(&o);
      },
      includeInactive);
}

// Names are found by the walk alone. Inactive objects count too, and the first match in walk order
// wins when several share the name.
Object* Engine::findByName(std::string_view name) const {
  Object* found = nullptr;
  forEachObject(
      [&](Object& o) {
        if (!found && o.name() == name) found = &o;
      },
      true);
  return found;
}

}  // namespace engine
