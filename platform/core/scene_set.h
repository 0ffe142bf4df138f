// The scene set: the table of scenes (handle 0 is none), the scene that survives loads, the
// template store, the queue of requested loads and unloads, the listeners told of each loaded
// scene, the catalogue and the builder.
//
// It records scenes and requests; building a scene and tearing one down make and destroy
// objects, which is the engine's (scene_ops.cpp). Requests are carried out in the order made.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scenes.h"

namespace engine {

class SceneSet {
 public:
  SceneSet() { scenes_.emplace_back(); }

  // A new scene, loaded unless it is a template store.
  SceneHandle create(std::string name, bool templateStore);
  Scene& at(SceneHandle handle) { return scenes_[handle]; }
  const Scene& at(SceneHandle handle) const { return scenes_[handle]; }
  const Scene* find(SceneHandle handle) const {
    return handle && handle < scenes_.size() ? &scenes_[handle] : nullptr;
  }
  // One past the last handle: handles 1 .. end()-1 name scenes, in the order made.
  std::size_t end() const { return scenes_.size(); }
  // The roots of a scene, or none for a handle that names no scene.
  std::vector<ObjectId>* rootsOf(SceneHandle handle) {
    return handle && handle < scenes_.size() ? &scenes_[handle].roots : nullptr;
  }

  std::size_t loadedCount() const;
  const Scene* loadedAt(std::size_t index) const;
  const Scene* loadedByName(std::string_view name) const;

  SceneHandle persistent() const { return persistent_; }
  void setPersistent(SceneHandle handle) { persistent_ = handle; }
  SceneHandle templateStore() const { return templateStore_; }
  void setTemplateStore(SceneHandle handle) { templateStore_ = handle; }

  // ---- requests ----
  struct Request {
    SceneOpId id;
    bool load;
    std::string name;
    LoadMode mode;
  };
  SceneOpId request(bool load, std::string name, LoadMode mode);
  bool hasRequests() const { return !requests_.empty(); }
  // The requests made so far, in order; those made while they are carried out wait for the next.
  std::vector<Request> takeRequests();
  void finished(SceneOpId op) { finished_.push_back(op.value); }
  bool isDone(SceneOpId op) const;

  // ---- listeners, catalogue, builder ----
  using Listener = std::function<void(const Scene&)>;
  void addLoadedListener(Listener listener) { loadedListeners_.push_back(std::move(listener)); }
  // Tells every listener (a copy of the list: a listener may add one; and the scene is looked
  // up for each, as a listener may make scenes, which moves the table).
  void announceLoaded(SceneHandle handle) const;
  SceneCatalogue& catalogue() { return catalogue_; }
  const SceneCatalogue& catalogue() const { return catalogue_; }
  void setBuilder(SceneBuilder builder) { builder_ = std::move(builder); }
  const SceneBuilder& builder() const { return builder_; }

 private:
  std::vector<Scene> scenes_;
  SceneHandle persistent_ = 0;
  SceneHandle templateStore_ = 0;
  std::vector<Request> requests_;
  std::vector<std::uint32_t> finished_;
  std::uint32_t nextOpId_ = 1;
  std::vector<Listener> loadedListeners_;
  SceneCatalogue catalogue_;
  SceneBuilder builder_;
};

}  // namespace engine
