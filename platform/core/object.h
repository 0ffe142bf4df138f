// A scene object: name, tag, layer, active flag, a transform and an ordered list of components.
//
// The engine owns objects (create and destroy through Engine); game code holds ObjectRef
// handles. "Active" is the object's own flag; "active in hierarchy" also needs every ancestor
// active and the object to live in a loaded scene (templates never are); the engine keeps it
// as a flag, worked out again for the subtree that a change of activity, parent or scene
// touches (Engine::refreshActivity), so asking costs a read. Component lookups
// walk the component list in order and match by dynamic type (componentCast), so a lookup for
// a base class finds its subclasses.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_cast.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

namespace engine {

using SceneHandle = std::uint32_t;  // index of a scene in the engine's scene table; 0 is none

class Object {
 public:
  Object(Engine& engine, ObjectId id) : engine_(&engine), id_(id), transform_(*this) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }
  Engine& engine() const { return *engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Traced as `ev:"active"` when the flag changes. Deactivation stops the delayed tasks of the
  // subtree's components; a first activation runs pending creation handlers.
  void setActive(bool active);
  // Sets the flag of an object that is not live yet (a builder filling an unloaded scene or the
  // template store): no trace line, no handlers.
  void initActive(bool active);

  SceneHandle scene() const { return scene_; }
  bool isMarkedForDestruction() const { return destroyMarked_; }

  const std::vector<ComponentId>& componentIds() const { return components_; }
  Component* componentAt(std::size_t index) const;

  template <class T>
  T* get() const {
    for (std::size_t i = 0; i < components_.size(); ++i)
      if (auto* c = componentCast<T>(componentAt(i))) return c;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getAll() const {
    std::vector<T*> out;
    for (std::size_t i = 0; i < components_.size(); ++i)
      if (auto* c = componentCast<T>(componentAt(i))) out.push_back(c);
    return out;
  }
  // fn(T&) for each T on this object in order, as getAll without the list.
  template <class T, class Fn>
  void forEachComponent(Fn&& fn) const {
    for (std::size_t i = 0; i < components_.size(); ++i)
      if (auto* c = componentCast<T>(componentAt(i))) fn(*c);
  }
  // The first T on this object or its descendants, depth first. Inactive descendants are
  // skipped unless includeInactive.
  template <class T>
  T* getInChildren(bool includeInactive = false) const;

  // Adds a component of type T; its creation handler runs inside this call when the object is
  // active in its hierarchy.
  template <class T>
  T& add();

  // "Root/Child/Grandchild": the path of names from the root, as written in traces.
  std::string path() const;

 private:
  friend class Engine;
  friend class World;
  friend class Transform;
  Engine* engine_;
  ObjectId id_;
  Transform transform_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool destroyMarked_ = false;
  bool keepAcrossLoads_ = false;
  bool changeListed_ = false;  // in the world's list of changes
  bool watched_ = false;       // in the engine's watchers
  bool activeInHierarchy_ = false;  // kept by Engine::refreshActivity
  // Clear only when every component of the subtree has had its creation handler: the engine's
  // walk that runs the pending ones (Engine::runPendingCreates) skips such a subtree.
  bool createsBelow_ = false;
  SceneHandle scene_ = 0;
  std::uint32_t tagPlace_ = 0;  // its place in the world's index of its tag
  // Its place in its parent's list of children, or in its scene's roots (Engine::placeOf): a
  // leaving object is found there without a scan.
  std::uint32_t siblingPlace_ = 0;
  std::vector<ComponentId> components_;
};

}  // namespace engine
