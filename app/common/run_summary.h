// The few lines a person reads when a headless run ends: a line for each game finished (so a
// run of several levels shows every outcome), then which level, how it ended, the player's
// number, the coins, the totals of the games, how long the run lasted and the data folder,
// which decides where the next run starts.
//
// Made from the scene as it stands when the run is over (before the engine's teardown), so a
// session takes it in finish() and a front-end prints it afterwards. Parts the scene lacks (no
// game flow when a level scene is booted directly, no pickups) are left out, not guessed.
#pragma once

#include <string>

#include "platform/core/engine.h"

namespace app {

// `reason` is the session's end reason ("outcome", "levels", "frames", "limit" or the game's
// own quit reason); `dataFolder` is what the data line says (the folder's path, or why none is
// kept).
std::string runSummary(engine::Engine& engine, const std::string& reason, const std::string& dataFolder);

}  // namespace app
