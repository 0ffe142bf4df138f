// The catalogue of scenes and the framework's small shared constants.
//
// `SceneID` names the scenes the scene manager handles; `SceneNames` maps an identifier to the
// name of its engine scene. Only `Gameplay` has a usable name: the boot scene is never opened
// through the manager, so identifier 0 answers "InvalidScene" like any value out of range.
// `Layers` names the engine's built-in object layers and their masks.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Plumvane {

enum class SceneID : std::int32_t {
  GameManager = 0,  // the boot scene, loaded first by the engine
  Gameplay = 1,
  END = 2,  // number of scenes; also "no particular scene"
};

enum class SceneOpenType : std::int32_t {
  Single = 0,    // the new scene replaces every visible scene
  Additive = 1,  // the new scene goes above the visible ones
};

struct SceneNames {
  static constexpr const char* INVALID_SCENE = "InvalidScene";
  // Indexed by SceneID.
  static const std::array<std::string, 2>& ScenesNameArray();
  // The engine-scene name of a scene identifier, or INVALID_SCENE (for 0 as well).
  static std::string GetSceneName(int sceneId);
};

struct ExtentionHelpers {
  static std::string GetName(SceneID scene);
};

// The enumerator's own name ("Gameplay", "END"), for traces and messages.
const char* sceneIdName(SceneID scene);

struct Layers {
  static constexpr int Default = 0;
  static constexpr int TransparentFX = 1;
  static constexpr int Ignore_Raycast = 2;
  static constexpr int Water = 4;
  static constexpr int UI = 5;

  static constexpr int DefaultMask = 1 << Default;
  static constexpr int TransparentFXMask = 1 << TransparentFX;
  static constexpr int Ignore_RaycastMask = 1 << Ignore_Raycast;
  static constexpr int WaterMask = 1 << Water;
  static constexpr int UIMask = 1 << UI;
};

}  // namespace Plumvane
