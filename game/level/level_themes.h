// The looks that generated levels take in turn: a named palette of sky, track, rails, fog and
// water (level_palette.h). A theme holds for a band of levels and then gives way to the next,
// so that a player sees the world change every few levels.
#pragma once

#include <cstddef>
#include <string_view>

namespace Game::Scripts::Level {

struct LevelTheme {
  std::string_view name;
  // "#RRGGBB", in the order the level file's palette names them.
  std::string_view sky, track, rails, fog, water;
};

std::size_t levelThemeCount();
// Themes come round again after the last; any index is valid.
const LevelTheme& levelTheme(std::size_t index);

}  // namespace Game::Scripts::Level
