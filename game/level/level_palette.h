// The colours of a level: its sky, track, rails, fog and the water under the track.
//
// A level file may carry a "palette" object (content/levels/README.md):
//
//   "palette": {"sky": "#8FC3EE", "track": "#E9D7F5", "rails": "#9E7BC4",
//               "fog": "#BFD9F2", "water": "#5FB7E8"}
//
// Every key is optional: a colour that is not given keeps what the scene authored. The layout
// reads it with the rest of the file and, once the level is laid out, paints the scene's looks
// with it (ApplyLevelPalette). Only looks change: a palette never touches a collider, a tag or
// anything in a run's trace.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/camera/camera.h"
#include "platform/core/refs.h"
#include "platform/math/color.h"
#include "platform/render/render_components.h"

namespace Game::Scripts::Level {

struct LevelPalette {
  std::optional<engine::Color> sky;    // the clear colour and the camera's background
  std::optional<engine::Color> track;  // the running surface
  std::optional<engine::Color> rails;  // the rails on both sides
  std::optional<engine::Color> fog;
  std::optional<engine::Color> water;  // what lies below the track
};

// Reads `palette` (the value of a level file's "palette" key) into `out`. A value that is not
// an object, an unknown key or a colour that is not "#RRGGBB" / "#RRGGBBAA" / [r, g, b(, a)]
// is an error naming the file and the key; `out` is then left as it was.
[[nodiscard]] bool ReadLevelPalette(const nlohmann::json& palette, const std::string& file, LevelPalette* out,
                                    std::string* error);

// What a palette paints. Missing targets are skipped.
struct PaletteTargets {
  engine::RenderSettings* settings = nullptr;  // sky -> clear colour, fog -> fog colour
  engine::Camera* camera = nullptr;            // sky -> background colour
  const std::vector<engine::Ref<engine::MeshRenderer>>* track = nullptr;
  const std::vector<engine::Ref<engine::MeshRenderer>>* rails = nullptr;
  const std::vector<engine::Ref<engine::MeshRenderer>>* water = nullptr;
};

void ApplyLevelPalette(const LevelPalette& palette, const PaletteTargets& targets);

}  // namespace Game::Scripts::Level
