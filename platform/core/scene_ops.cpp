// Scenes made, built, loaded and unloaded: the engine's side of the scene set.
#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace engine {

// Picks the loaded scene with the lowest handle, starting at 1 because 0 means none, and passes
// over the persistent one. With nothing suitable loaded it makes a new scene.
SceneHandle Engine::defaultScene() {
  for (SceneHandle h = 1; h < sceneSet_.end(); ++h)
    if (sceneSet_.at(h).loaded && h != sceneSet_.persistent()) return h;
  return createScene("Untitled");
}

SceneHandle Engine::createScene(std::string name, bool templateStore) {
  const SceneHandle h = sceneSet_.create(std::move(name), templateStore);
  structureChanged();
  return h;
}

SceneHandle Engine::templateStore() {
  if (!sceneSet_.templateStore()) sceneSet_.setTemplateStore(createScene("Templates", true));
  return sceneSet_.templateStore();
}

void Engine::setSceneLoaded(SceneHandle h, bool loaded) {
  // Written first, as refreshActivity reads it for each root. This changes flags only: pending
  // onCreate handlers are left to the caller.
  sceneSet_.at(h).loaded = loaded;
  structureChanged();
  world_.noteEverythingChanged();
  for (ObjectId r : sceneSet_.at(h).roots)
    if (Object* o = object(r)) refreshActivity(*o);
}

bool Engine::buildScene(const std::string& file, SceneHandle handle, std::string* error) {
  if (!sceneSet_.builder()) {
    if (error) *error = "no scene builder is set: cannot load '" + file + "'";
    return false;
  }
  // Build unloaded, so no handler runs until every object and reference is in place.
  setSceneLoaded(handle, false);
  bool ok = sceneSet_.builder()(*this, file, handle, error);
  if (!ok) {
    // Copied because destroyMarked takes each destroyed root out of the scene's own list.
    std::vector<ObjectId> roots = sceneSet_.at(handle).roots;
    for (ObjectId r : roots)
      if (Object* o = object(r)) destroy(*o);
    destroyMarked();
    return false;
  }
  setSceneLoaded(handle, true);
  // Copied because an onCreate handler may add or remove roots.
  std::vector<ObjectId> roots = sceneSet_.at(handle).roots;
  for (ObjectId r : roots)
    if (Object* o = object(r)) runPendingCreates(*o);
  return true;
}

bool Engine::loadSceneNow(const std::string& nameOrFile, std::string* error) {
  const std::string* file = sceneSet_.catalogue().fileOf(nameOrFile);
  // A name the catalogue does not know is taken as a file path, and the scene is then named by
  // that path.
  std::string path = file ? *file : nameOrFile;
  std::string name = file ? nameOrFile : path;
  SceneHandle h = createScene(name);
  sceneSet_.at(h).file = path;
  trace_.emit("scene", {{"op", "load"}, {"scene", name}});
  if (!buildScene(path, h, error)) {
    setSceneLoaded(h, false);
    return false;
  }
  trace_.emit("scene", {{"op", "loaded"}, {"scene", name}});
  sceneSet_.announceLoaded(h);
  return true;
}

SceneOpId Engine::loadSceneAsync(const std::string& name, LoadMode mode) {
  SceneOpId id = sceneSet_.request(true, name, mode);
  trace_.emit("scene", {{"op", "load"}, {"scene", name}});
  return id;
}

SceneOpId Engine::unloadSceneAsync(const std::string& name) {
  // The mode is a filler here: processSceneOps reads it for loads alone.
  return sceneSet_.request(false, name, LoadMode::Additive);
}

bool Engine::isDone(SceneOpId op) const {
  return sceneSet_.isDone(op);
}

void Engine::unloadScene(SceneHandle h) {
  std::vector<ObjectId> roots = sceneSet_.at(h).roots;
  for (ObjectId r : roots)
    if (Object* o = object(r)) destroy(*o);
  // Runs while the scene still counts as loaded, so its objects do not turn inactive before their
  // onDestroy handlers run. It also empties whatever else was queued for destruction.
  destroyMarked();
  setSceneLoaded(h, false);
  sceneSet_.at(h).roots.clear();
  trace_.emit("scene", {{"op", "unload"}, {"scene", sceneSet_.at(h).name}});
}

void Engine::processSceneOps() {
  if (!sceneSet_.hasRequests()) return;
  for (const SceneSet::Request& op : sceneSet_.takeRequests()) {
    if (op.load) {
      const std::string* file = sceneSet_.catalogue().fileOf(op.name);
      if (!file) {
        log::error("cannot load scene '" + op.name + "': it is not in the scene catalogue");
      } else {
        // Done before createScene below, so the new scene is not among those unloaded; the
        // persistent scene stays.
        if (op.mode == LoadMode::Single)
          for (SceneHandle s = 1; s < sceneSet_.end(); ++s)
            if (sceneSet_.at(s).loaded && s != sceneSet_.persistent()) unloadScene(s);
        SceneHandle h = createScene(op.name);
        sceneSet_.at(h).file = *file;
        std::string error;
        if (buildScene(*file, h, &error)) {
          trace_.emit("scene", {{"op", "loaded"}, {"scene", op.name}});
          sceneSet_.announceLoaded(h);
        } else {
          setSceneLoaded(h, false);
          log::error(error);
        }
      }
    } else {
      bool found = false;
      // One request unloads one scene: of several loaded under the same name, the one with the
      // lowest handle.
      for (SceneHandle s = 1; s < sceneSet_.end(); ++s)
        if (sceneSet_.at(s).loaded && sceneSet_.at(s).name == op.name && s != sceneSet_.persistent()) {
          unloadScene(s);
          found = true;
          break;
        }
      if (!found) log::warning("cannot unload scene '" + op.name + "': it is not loaded");
    }
    // Reached on failure too, so isDone tells that a request was handled, not that it succeeded.
    sceneSet_.finished(op.id);
  }
}

}  // namespace engine
