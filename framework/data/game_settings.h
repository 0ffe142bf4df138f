// The game's settings: values the game reads at start that are neither authored in scenes
// nor remote. They live in the content file "settings/game.json":
//   {"savePassPhrase": "...."}
// Unknown keys are ignored, so other settings can join the file.
//
// The save pass phrase is a setting, not a constant in code: its default is the file's value,
// and the environment variable PLUMVANE_SAVE_PASSPHRASE, when set and not empty, overrides it.
// It is a secret of the save format: never log it, trace it or put it in an error text.
//
// Lifecycle: gameSettings() loads the settings at its first use from the content roots
// (platform/content, set by the front-end) and applies the environment; a front-end, a
// tool or a test may install settings of its own with setGameSettings(). When nothing can be
// loaded the settings stay empty and a warning says why once; the save file is then neither
// read nor written (profile.h), so a missing setting never destroys a player's save.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Plumvane {

struct GameSettings {
  // Empty when no pass phrase could be found.
  std::string savePassPhrase;
};

inline constexpr const char* kGameSettingsContentPath = "settings/game.json";
// A settings file holds a few keys; a file beyond this is refused unread.
inline constexpr std::uint64_t kMaxGameSettingsFileBytes = 1024 * 1024;
inline constexpr const char* kSavePassPhraseVariable = "PLUMVANE_SAVE_PASSPHRASE";

// Reads the settings file's text; `fileName` names it in errors.
[[nodiscard]] bool parseGameSettings(std::string_view text, const std::string& fileName, GameSettings* out,
                                     std::string* error);
// The settings file at an exact path (tools).
[[nodiscard]] bool loadGameSettingsFile(const std::string& path, GameSettings* out, std::string* error);
// The settings file of the content.
[[nodiscard]] bool loadGameSettingsFromContent(GameSettings* out, std::string* error);
// Replaces the pass phrase with PLUMVANE_SAVE_PASSPHRASE when that is set and not empty.
// Returns whether it did.
bool applySettingsEnvironment(GameSettings* settings);

// The settings of this process (see above).
const GameSettings& gameSettings();
void setGameSettings(GameSettings settings);
// The next gameSettings() loads again (tests, a front-end that changes the content).
void resetGameSettings();

}  // namespace Plumvane
