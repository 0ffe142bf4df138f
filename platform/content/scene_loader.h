// Builds engine objects from scene and template files (JSON; see docs/content-format.md).
//
// A scene file lists root objects with their transforms, components and children; a template
// file holds one root object and is kept, built once, in the engine's template store. Objects
// may be copies of templates ("instance") with field overrides. Loading is two passes: every
// object and component is made first, then every field is read, so references may point
// forward. No creation handler runs while a file is built; the engine runs them afterwards.
// Errors name the file, the object's path and the field, and leave nothing half-built behind.
#pragma once

#include <string>

#include "platform/core/engine.h"

namespace engine::content {

// The builder to hand to Engine::setSceneBuilder.
SceneBuilder sceneBuilder();

// Builds a scene file's objects into `scene` (not loaded yet). Same contract as SceneBuilder.
[[nodiscard]] bool buildSceneFile(Engine& engine, const std::string& file, SceneHandle scene, std::string* error);
// Builds from JSON text; `file` is used in messages and to resolve nothing else.
[[nodiscard]] bool buildSceneText(Engine& engine, const std::string& text, const std::string& file, SceneHandle scene,
                                  std::string* error);
// The root of a template file, built once into the template store and cached per engine.
[[nodiscard]] bool loadTemplate(Engine& engine, const std::string& file, ObjectId* root, std::string* error);

// Reads content/scenes/catalogue.json-style files: {"SceneName": "scenes/File.json", ...}.
[[nodiscard]] bool loadCatalogue(Engine& engine, const std::string& file, std::string* error);

}  // namespace engine::content
