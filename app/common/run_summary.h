// The few lines a person reads when a headless run ends: which level, how it ended, the
// player's number, the coins and how long the run lasted.
//
// Made from the scene as it stands when the run is over (before the engine's teardown), so a
// session takes it in finish() and a front-end prints it afterwards. Parts the scene lacks (no
// game flow when a level scene is booted directly, no pickups) are left out, not guessed.
#pragma once

#include <string>

#include "platform/core/engine.h"

namespace app {

// `reason` is the session's end reason ("outcome", "levels", "frames", "limit" or the game's
// own quit reason).
std::string runSummary(engine::Engine& engine, const std::string& reason);

}  // namespace app
