// Deep copies of subtrees (Engine::instantiate).
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/log/log.h"

namespace engine {

Object& Engine::instantiate(const Object& original, Vec3 position, Quat rotation, Transform* parent) {
  Object& copy = instantiate(original, parent);
  copy.transform().setPosition(position);
  copy.transform().setRotation(rotation);
  return copy;
}

namespace {

// What one copy works with, kept between copies so that a level copying the same templates
// thousands of times allocates for the copies themselves only. A copy runs no handler before
// it is complete (creation handlers run last, and may copy again: by then this is free).
struct CopyScratch {
  struct Pending {
    const Component* source;
    Component* copy;
    const ComponentType* type;
  };
  RefRemap remap;
  std::vector<Pending> pending;
  std::vector<std::pair<const Object*, std::size_t>> sources, stack;
  std::vector<Object*> copies;
};

// The registry's entry for a component's concrete type, remembered by the type (the registry
// finds it by name, a string made and compared for every component copied).
const ComponentType* registeredTypeOf(const Component& c) {
  thread_local std::unordered_map<const std::type_info*, const ComponentType*> known;
  const std::type_info* t = &typeid(c);
  if (auto it = known.find(t); it != known.end()) return it->second;
  const ComponentType* type = ComponentRegistry::global().find(c.typeName());
  if (type) known.emplace(t, type);
  return type;
}

}  // namespace

Object& Engine::instantiate(const Object& original, Transform* parent, SceneHandle sceneHandle) {
  thread_local CopyScratch scratch;
  RefRemap& remap = scratch.remap;
  remap.clear();
  auto& pending = scratch.pending;
  pending.clear();

  // The source subtree in depth-first order, each entry with its parent's entry, listed before
  // anything is made: a copy placed inside its own original must not be copied as well.
  constexpr std::size_t kNoEntry = ~std::size_t{0};
  auto& sources = scratch.sources;
  auto& stack = scratch.stack;
  sources.clear();
  stack.assign(1, {&original, kNoEntry});
  while (!stack.empty()) {
    auto [src, parentEntry] = stack.back();
    stack.pop_back();
    const std::size_t entry = sources.size();
    sources.emplace_back(src, parentEntry);
    const auto& kids = src->transform().childIds();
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
  auto& copies = scratch.copies;
  copies.assign(sources.size(), nullptr);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const Object& src = *sources[i].first;
    Transform* p = i == 0 ? parent : &copies[sources[i].second]->transform_;
    Object& dst = allocateObject(src.name());
    copies[i] = &dst;
    retag(dst, src.tag());
    dst.layer_ = src.layer();
    dst.active_ = src.active_;
    dst.components_.reserve(src.components_.size());
    dst.transform_.children_.reserve(src.transform_.children_.size() - src.transform_.childGaps_);
    dst.transform_.copyPlacementFrom(src.transform_);
    if (p) {
      Object& po = p->object();
      dst.scene_ = po.scene_;
      dst.transform_.linkUnder(po);
      refreshActivity(dst);
    } else {
      attachRoot(dst, target);
    }
    remap.objects.add(src.id(), dst.id());
  }
  Object& root = *copies.front();
  structureChanged();  // the copies' flags and places were written directly
  noteChanged(root);

  for (std::size_t i = 0; i < sources.size(); ++i) {
    const Object& src = *sources[i].first;
    for (ComponentId cid : src.components_) {
      const Component* c = component(cid);
      if (!c) continue;
      const ComponentType* type = registeredTypeOf(*c);
      if (!type) {
        log::error("cannot copy component '" + std::string(c->typeName()) + "' of '" + src.path() +
                   "': the type is not registered");
        continue;
      }
      std::unique_ptr<Component> made = type->create();
      made->enabled_ = c->enabled_;
      Component& added = addComponent(*copies[i], std::move(made), false);
      remap.components.add(cid, added.id());
      pending.push_back({c, &added, type});
    }
  }
  remap.objects.sort();
  remap.components.sort();
  for (const CopyScratch::Pending& p : pending)
    for (const FieldInfo& f : p.type->fields) f.copy(*p.copy, *p.source, remap);

  runPendingCreates(root);
  return root;
}

}  // namespace engine
