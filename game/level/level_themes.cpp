#include "game/level/level_themes.h"

namespace Game::Scripts::Level {

namespace {

// The first eight are the authored levels' looks, so the generated world continues theirs;
// the later ones are new. Fog stays near the sky for a soft horizon.
constexpr LevelTheme kThemes[] = {
    {"Lagoon", "#8FC3EE", "#E9D7F5", "#9E7BC4", "#BFD9F2", "#5FB7E8"},
    {"Mint", "#9FE3D0", "#F2FFF8", "#3FA98C", "#C6F0E4", "#3CB8A5"},
    {"Sunset", "#FFB38A", "#FFF1E6", "#E0684B", "#FFD0B0", "#E98A6B"},
    {"Candy", "#F7B2D9", "#FFF0F8", "#D05A9E", "#FAD1E8", "#B98AF0"},
    {"Lemon", "#FFE38A", "#FFFBEA", "#E0A21B", "#FFF0B8", "#58C4DD"},
    {"Dusk", "#7C89E0", "#E6E8FF", "#4B3FA8", "#A4AEEC", "#4656B8"},
    {"Ember", "#FF9A7A", "#FFE6DA", "#B8322F", "#FFC0A8", "#FF7A4D"},
    {"Night", "#2E3A6B", "#DCE3F5", "#5A6FD6", "#4A5894", "#1F2A55"},
    {"Glacier", "#BEE7F5", "#F4FBFF", "#5FA3C7", "#DDF2FA", "#7FC8E8"},
    {"Meadow", "#B5E08C", "#F7FFEC", "#5E9E2F", "#D6EFC0", "#4FB0A0"},
    {"Desert", "#F2D49B", "#FFF6E3", "#C08A3E", "#F7E4C0", "#5BB5C9"},
    {"Orchid", "#C9A7E8", "#F8F0FF", "#7D4FB0", "#DECBF2", "#8E7BE0"},
};

}  // namespace

std::size_t levelThemeCount() { return sizeof(kThemes) / sizeof(kThemes[0]); }

const LevelTheme& levelTheme(std::size_t index) { return kThemes[index % levelThemeCount()]; }

}  // namespace Game::Scripts::Level
