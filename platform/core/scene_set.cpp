/*
 * Keeps scenes in a table indexed by handle, and queues load and unload requests under ids that
 * can later be asked about.
 */
#include "platform/core/scene_set.h"

#include <algorithm>

namespace engine {

SceneHandle SceneSet::create(std::string name, bool templateStore) {
  Scene s;
  // The table's size before the append is the new handle; the constructor's empty entry holds 0,
  // so the first scene made gets 1.
  s.handle = static_cast<SceneHandle>(scenes_.size());
  s.name = std::move(name);
  s.loaded = !templateStore;
  s.templateStore = templateStore;
  scenes_.push_back(std::move(s));
  return scenes_.back().handle;
}

std::size_t SceneSet::loadedCount() const {
  std::size_t n = 0;
  for (std::size_t i = 1; i < scenes_.size(); ++i) n += scenes_[i].loaded ? 1 : 0;
  return n;
}

const Scene* SceneSet::loadedAt(std::size_t index) const {
  // Only loaded scenes use up the index: with handles 1 and 3 loaded, index 1 gives handle 3.
  for (std::size_t i = 1; i < scenes_.size(); ++i)
    if (scenes_[i].loaded && index-- == 0) return &scenes_[i];
  return nullptr;
}

const Scene* SceneSet::loadedByName(std::string_view name) const {
  for (std::size_t i = 1; i < scenes_.size(); ++i)
    if (scenes_[i].loaded && scenes_[i].name == name) return &scenes_[i];
  return nullptr;
}

SceneOpId SceneSet::request(bool load, std::string name, LoadMode mode) {
  SceneOpId id{nextOpId_++};
  requests_.push_back({id, load, std::move(name), mode});
  return id;
}

std::vector<SceneSet::Request> SceneSet::takeRequests() {
  std::vector<Request> taken;
  taken.swap(requests_);
  return taken;
}

bool SceneSet::isDone(SceneOpId op) const {
  return std::find(finished_.begin(), finished_.end(), op.value) != finished_.end();
}

void SceneSet::announceLoaded(SceneHandle handle) const {
  std::vector<Listener> listeners = loadedListeners_;
  // The handle must name a scene, as this lookup has no bounds check.
  for (auto& l : listeners) l(scenes_[handle]);
}

}  // namespace engine
