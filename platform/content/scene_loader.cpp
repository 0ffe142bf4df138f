/*
 * Turns JSON text into engine objects, either straight into a scene or as a template that is built
 * once and then copied. Both ways use a FileBuilder, which creates the whole object tree while
 * noting ids and queueing fields, then reads the queue once every id in the file is known. An
 * "instance" entry, or a field that names a template, calls loadTemplate in the middle of a build,
 * so builds can nest; the set of files in progress stops a cycle. The first error ends a build and
 * travels up as false plus a message.
 */
#include "platform/content/scene_loader.h"

#include <map>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/content/content_files.h"
#include "platform/json/json_number.h"
#include "platform/core/registry.h"

namespace engine::content {

using nlohmann::json;

namespace {

// Templates built into this engine's template store, by file. Kept as a system so that it
// lives and dies with the engine.
struct TemplateCache : EngineSystem {
  // Holds ids and not pointers, so loadTemplate can ask the engine whether a cached root still
  // exists.
  std::map<std::string, ObjectId> roots;
  std::set<std::string> loading;  // files being built now: a template that contains itself
};

// Made at first use, so an engine that loads no template gets no cache.
TemplateCache& templateCache(Engine& engine) {
  if (auto* c = engine.system<TemplateCache>()) return *c;
  return engine.addSystem(std::make_unique<TemplateCache>());
}

// Any other key is an error, so a misspelled "postion" is reported and not silently ignored.
// "comment" is accepted and never read.
const std::set<std::string> kObjectKeys = {"id", "name", "tag", "layer", "active", "position", "rotation",
                                           "scale", "components", "children", "instance", "overrides", "comment"};

// One block of fields waiting for the second pass. It owns nothing: `fields` points into the
// parsed document and `component` at a component already added, so both must stay alive and in
// place until build() has read the queue.
struct PendingFields {
  Component* component;
  const ComponentType* type;
  const json* fields;
  std::string where;  // object path, for messages
};

// Builds one file. The id maps belong to the builder, so the ids of a template cannot clash with
// those of the file that copies it. It is also the context handed to the field readers, which call
// back here to turn a file's local ids into engine ids.
class FileBuilder : public FieldReadContext {
 public:
  FileBuilder(Engine& engine, std::string file, SceneHandle scene) : engine_(engine), file_(std::move(file)), scene_(scene) {}

  bool build(const json& doc, std::vector<ObjectId>* roots, std::string* error) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      return fail(error, "", "the file must be an object with a list \"objects\"");
    for (const json& o : doc["objects"]) {
      ObjectId id;
      if (!buildObject(o, nullptr, "", &id, error)) return false;
      roots->push_back(id);
    }
    // Second pass. The queue keeps file order, with an object's overrides first, then its
    // components, then its children. A field may name an object that stands further down in the
    // file, since all ids are registered by now.
    for (const PendingFields& p : pending_) {
      for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        const FieldInfo* f = p.type->field(it.key());
        if (!f)
          return fail(error, p.where, "component '" + p.type->name + "' has no field '" + it.key() + "'");
        std::string why;
        if (!f->read(*p.component, it.value(), *this, &why))
          return fail(error, p.where, "component '" + p.type->name + "', field '" + it.key() + "': " + why);
      }
    }
    return true;
  }

  // FieldReadContext
  bool resolveObject(long long localId, ObjectId* out) override {
    auto it = objects_.find(localId);
    if (it == objects_.end()) return false;
    *out = it->second;
    return true;
  }
  // An id may name the component itself or the object that carries it; for an object, `pick`
  // chooses which of its components is meant. Objects and components share one set of numbers, so
  // an id is found in at most one of the two maps.
  bool resolveComponent(long long localId, Component* (*pick)(Object&), ComponentId* out) override {
    if (auto it = components_.find(localId); it != components_.end()) {
      *out = it->second;
      return true;
    }
    if (auto it = objects_.find(localId); it != objects_.end()) {
      Object* o = engine_.object(it->second);
      if (!o) return false;
      Component* c = pick(*o);
      if (!c) return false;
      *out = c->id();
      return true;
    }
    return false;
  }
  bool loadTemplate(const std::string& file, ObjectId* out, std::string* error) override {
    return content::loadTemplate(engine_, file, out, error);
  }

 private:
  // Returns false so that callers can fail in one statement. Example: "a.json: object
  // 'Level/Door': unknown key "x""; the object part is left out when there is no path yet.
  bool fail(std::string* error, const std::string& where, const std::string& what) {
    if (error) *error = file_ + (where.empty() ? "" : ": object '" + where + "'") + ": " + what;
    return false;
  }

  // A missing key is no error and leaves *out alone, so the caller's starting value stands. The
  // three floats are written from &out->x onward, which needs x, y and z to lie next to each
  // other.
  bool readVec(const json& o, const char* key, Vec3* out, const std::string& where, std::string* error) {
    if (!o.contains(key)) return true;
    std::string why;
    if (!detail::readFloats(o[key], &out->x, 3, &why)) return fail(error, where, std::string("\"") + key + "\": " + why);
    return true;
  }

  bool registerId(const json& o, ObjectId id, const std::string& where, std::string* error) {
    if (!o.contains("id")) return true;
    long long local = 0;
    if (!json_number::toWhole(o["id"], &local)) return fail(error, where, "\"id\" must be a whole number");
    // Both maps are checked, as a component with the same number would make a reference ambiguous.
    if (objects_.count(local) || components_.count(local))
      return fail(error, where, "id " + std::to_string(local) + " is used twice in this file");
    objects_[local] = id;
    return true;
  }

  bool applyPlacement(const json& o, Object& obj, const std::string& where, std::string* error) {
    if (o.contains("tag")) {
      if (!o["tag"].is_string()) return fail(error, where, "\"tag\" must be a text");
      obj.setTag(o["tag"].get<std::string>());
    }
    if (o.contains("layer")) {
      int layer = 0;
      if (!json_number::toWhole(o["layer"], &layer)) return fail(error, where, "\"layer\" must be a whole number");
      obj.setLayer(layer);
    }
    if (o.contains("active")) {
      if (!o["active"].is_boolean()) return fail(error, where, "\"active\" must be true or false");
      obj.initActive(o["active"].get<bool>());
    }
    // Starts from what the object already has, so a template copy keeps its own position or scale
    // when the file gives none. All three vectors are read before one is set, so a bad one leaves
    // the transform unchanged.
    Vec3 p = obj.transform().localPosition(), s = obj.transform().localScale();
    Vec3 r = obj.transform().localEulerAngles();
    bool hasRotation = o.contains("rotation");
    if (!readVec(o, "position", &p, where, error) || !readVec(o, "rotation", &r, where, error) ||
        !readVec(o, "scale", &s, where, error))
      return false;
    obj.transform().setLocalPosition(p);
    // Written only when the file gives a rotation: taking a template's rotation to Euler angles
    // and back could change it slightly.
    if (hasRotation) obj.transform().setLocalEulerAngles(r);
    obj.transform().setLocalScale(s);
    return true;
  }

  bool buildObject(const json& o, Transform* parent, const std::string& parentPath, ObjectId* out, std::string* error) {
    if (!o.is_object()) return fail(error, parentPath, "an object entry must be a JSON object");
    if (o.contains("name") && !o["name"].is_string()) return fail(error, parentPath, "\"name\" must be a text");
    // The name also forms the path in messages, such as "Level/Door". An unnamed template copy
    // appears there as "Object", although the copy itself is not renamed.
    const std::string name = o.value("name", std::string("Object"));
    const std::string where = parentPath.empty() ? name : parentPath + "/" + name;
    for (auto it = o.begin(); it != o.end(); ++it)
      if (!kObjectKeys.count(it.key())) return fail(error, where, "unknown key \"" + it.key() + "\"");

    Object* obj = nullptr;
    if (o.contains("instance")) {
      if (!o["instance"].is_string()) return fail(error, where, "\"instance\" must be a template file path");
      ObjectId tpl;
      std::string why;
      // May build the template now, with a builder of its own, before this object exists. Its
      // message already names the template's file, and fail() puts this file and object in front.
      if (!content::loadTemplate(engine_, o["instance"].get<std::string>(), &tpl, &why)) return fail(error, where, why);
      obj = &engine_.instantiate(*engine_.object(tpl), parent, parent ? 0 : scene_);
      if (o.contains("name")) obj->setName(name);
    } else {
      obj = parent ? &engine_.createObject(name, *parent) : &engine_.createObject(name, scene_);
    }
    *out = obj->id();
    if (!registerId(o, obj->id(), where, error)) return false;
    if (!applyPlacement(o, *obj, where, error)) return false;

    if (o.contains("overrides")) {
      if (!o.contains("instance")) return fail(error, where, "\"overrides\" needs \"instance\"");
      if (!o["overrides"].is_object()) return fail(error, where, "\"overrides\" must map component types to fields");
      for (auto it = o["overrides"].begin(); it != o["overrides"].end(); ++it) {
        Component* target = nullptr;
        // Takes the first component of that type on the copied root; a second one of the same
        // type, or one on a child, cannot be reached. The file's own "components" are added
        // further down, so they are not candidates.
        for (ComponentId cid : obj->componentIds()) {
          Component* c = engine_.component(cid);
          if (c && c->typeName() == it.key()) {
            target = c;
            break;
          }
        }
        if (!target) return fail(error, where, "overrides name component '" + it.key() + "', which the template's root lacks");
        if (!it.value().is_object()) return fail(error, where, "overrides of '" + it.key() + "' must be an object of fields");
        pending_.push_back({target, ComponentRegistry::global().find(it.key()), &it.value(), where});
      }
    }

    if (o.contains("components")) {
      if (!o["components"].is_array()) return fail(error, where, "\"components\" must be a list");
      for (const json& c : o["components"]) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          return fail(error, where, "each component needs a \"type\"");
        const std::string typeName = c["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::global().find(typeName);
        if (!type) return fail(error, where, "unknown component type '" + typeName + "'");
        for (auto it = c.begin(); it != c.end(); ++it)
          if (it.key() != "type" && it.key() != "id" && it.key() != "enabled" && it.key() != "fields" && it.key() != "comment")
            return fail(error, where, "component '" + typeName + "': unknown key \"" + it.key() + "\"");
        std::unique_ptr<Component> made = type->create();
        if (c.contains("enabled")) {
          if (!c["enabled"].is_boolean()) return fail(error, where, "component '" + typeName + "': \"enabled\" must be true or false");
          // Switched off before it joins the object, so the engine never receives it as enabled.
          if (!c["enabled"].get<bool>()) made->setEnabled(false);
        }
        Component& added = engine_.addComponent(*obj, std::move(made), false);
        if (c.contains("id")) {
          long long local = 0;
          if (!json_number::toWhole(c["id"], &local))
            return fail(error, where, "component '" + typeName + "': \"id\" must be a whole number");
          if (objects_.count(local) || components_.count(local))
            return fail(error, where, "id " + std::to_string(local) + " is used twice in this file");
          components_[local] = added.id();
        }
        if (c.contains("fields")) {
          if (!c["fields"].is_object()) return fail(error, where, "component '" + typeName + "': \"fields\" must be an object");
          // Queued and not read here, because a field may refer to an id that has not been
          // registered yet.
          pending_.push_back({&added, type, &c["fields"], where});
        }
      }
    }

    if (o.contains("children")) {
      if (!o["children"].is_array()) return fail(error, where, "\"children\" must be a list");
      for (const json& ch : o["children"]) {
        ObjectId childId;
        // Goes as deep as the file nests. The child's id is not needed, as the parent's transform
        // already holds the link.
        if (!buildObject(ch, &obj->transform(), where, &childId, error)) return false;
      }
    }
    return true;
  }

  Engine& engine_;
  std::string file_;
  SceneHandle scene_;
  std::unordered_map<long long, ObjectId> objects_;
  std::unordered_map<long long, ComponentId> components_;
  std::vector<PendingFields> pending_;
};

// json::parse throws on bad input; catching it here turns that into the false-and-message form the
// other functions use.
bool parseJson(const std::string& text, const std::string& file, json* out, std::string* error) {
  try {
    *out = json::parse(text);
    return true;
  } catch (const json::exception& e) {
    // Syntax errors and numbers beyond a double's range alike.
    if (error) *error = file + ": not valid JSON: " + e.what();
    return false;
  }
}

}  // namespace

bool buildSceneText(Engine& engine, const std::string& text, const std::string& file, SceneHandle scene, std::string* error) {
  json doc;
  if (!parseJson(text, file, &doc, error)) return false;
  // The document is declared before the builder and stays untouched until build() returns, because
  // the queued fields point into it.
  FileBuilder builder(engine, file, scene);
  std::vector<ObjectId> roots;
  return builder.build(doc, &roots, error);
}

bool buildSceneFile(Engine& engine, const std::string& file, SceneHandle scene, std::string* error) {
  std::string text;
  if (!readText(file, &text, error)) return false;
  return buildSceneText(engine, text, file, scene, error);
}

SceneBuilder sceneBuilder() {
  return [](Engine& engine, const std::string& file, SceneHandle scene, std::string* error) {
    return buildSceneFile(engine, file, scene, error);
  };
}

bool loadTemplate(Engine& engine, const std::string& file, ObjectId* root, std::string* error) {
  TemplateCache& cache = templateCache(engine);
  // The key is the path as written, so two spellings of one file give two templates. If the cached
  // root has since been destroyed, the file is read and built again.
  if (auto it = cache.roots.find(file); it != cache.roots.end() && engine.object(it->second)) {
    *root = it->second;
    return true;
  }
  // Example: A holds an instance of B, and B one of A. Building A puts A in the set, building B
  // adds B, and the second request for A ends here. Without this the two would call each other
  // without end.
  if (cache.loading.count(file)) {
    if (error) *error = file + ": the template contains a copy of itself";
    return false;
  }
  std::string text;
  if (!readText(file, &text, error)) return false;
  json doc;
  if (!parseJson(text, file, &doc, error)) return false;
  // One root exactly, because the cache and every "instance" entry stand for a single object.
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array() || doc["objects"].size() != 1) {
    if (error) *error = file + ": a template file must hold exactly one root object in \"objects\"";
    return false;
  }
  cache.loading.insert(file);
  SceneHandle store = engine.templateStore();
  FileBuilder builder(engine, file, store);
  std::vector<ObjectId> roots;
  bool ok = builder.build(doc, &roots, error);
  // Taken out on success and on failure alike; a name left behind would make the next try fail as
  // a false cycle.
  cache.loading.erase(file);
  if (!ok) {
    for (ObjectId r : roots)
      if (Object* o = engine.object(r)) engine.destroy(*o);
    return false;
  }
  // Stored only after a complete build, and overwrites the entry of a root that no longer exists.
  cache.roots[file] = roots.front();
  *root = roots.front();
  return true;
}

bool loadCatalogue(Engine& engine, const std::string& file, std::string* error) {
  std::string text;
  if (!readText(file, &text, error)) return false;
  json doc;
  if (!parseJson(text, file, &doc, error)) return false;
  if (!doc.is_object()) {
    if (error) *error = file + ": the catalogue must map scene names to files";
    return false;
  }
  // Each entry is added as soon as it is checked, so a bad one stops the loop with the earlier
  // names already in the catalogue. The scene files themselves are not opened here.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (!it.value().is_string()) {
      if (error) *error = file + ": scene '" + it.key() + "' must name a file";
      return false;
    }
    engine.catalogue().add(it.key(), it.value().get<std::string>());
  }
  return true;
}

}  // namespace engine::content
