/*
 * Turns scene identifiers into text, once as engine-scene names with a fallback and once as plain
 * enumerator names.
 */
#include "framework/scenes/scene_catalogue.h"

namespace Plumvane {

const std::array<std::string, 2>& SceneNames::ScenesNameArray() {
  static const std::array<std::string, 2> names = {"GameManager", "Gameplay"};
  return names;
}

std::string SceneNames::GetSceneName(int sceneId) {
  const auto& names = ScenesNameArray();
  // END is 2, equal to the array's size, so it fails the upper test; 0 fails the lower one.
  if (sceneId >= 1 && sceneId < static_cast<int>(names.size())) return names[static_cast<std::size_t>(sceneId)];
  return INVALID_SCENE;
}

std::string ExtentionHelpers::GetName(SceneID scene) { return SceneNames::GetSceneName(static_cast<int>(scene)); }

const char* sceneIdName(SceneID scene) {
  switch (scene) {
    case SceneID::GameManager: return "GameManager";
    case SceneID::Gameplay: return "Gameplay";
    case SceneID::END: return "END";
  }
  return "InvalidScene";
}

}  // namespace Plumvane
