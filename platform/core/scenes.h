// Engine scenes: named groups of root objects, loaded from content files.
//
// The catalogue maps scene names to content files. Loads and unloads are requests: they are
// carried out in step 11 of the frame (never inside the call), after the frame's destructions.
// A load builds the objects, runs their creation handlers, and then announces the scene to the
// loaded listeners. Objects marked to survive loads live in a scene of their own, which is never
// unloaded. Templates live in a store that is not a loaded scene, so they never run handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/handle.h"

namespace engine {

class Engine;
using SceneHandle = std::uint32_t;

enum class LoadMode { Additive, Single };

struct Scene {
  SceneHandle handle = 0;
  std::string name;
  std::string file;
  bool loaded = false;         // visible to finds, runs handlers
  bool templateStore = false;  // holds templates: never loaded
  std::vector<ObjectId> roots; // in order
};

// Fills a scene from a content file. Returns false with a message naming file, object and
// field when the content is bad; whatever was built is then destroyed by the caller.
using SceneBuilder = std::function<bool(Engine&, const std::string& file, SceneHandle into, std::string* error)>;

class SceneCatalogue {
 public:
  void add(std::string name, std::string file) { files_[std::move(name)] = std::move(file); }
  bool contains(const std::string& name) const { return files_.count(name) != 0; }
  const std::string* fileOf(const std::string& name) const {
    auto it = files_.find(name);
    return it == files_.end() ? nullptr : &it->second;
  }
  const std::map<std::string, std::string>& all() const { return files_; }

 private:
  std::map<std::string, std::string> files_;
};

struct SceneOpId {
  std::uint32_t value = 0;
  bool isNone() const { return value == 0; }
};

}  // namespace engine
