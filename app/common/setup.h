// What a session plugs into the engine: content roots, the component types of every layer,
// the frame systems, the services, the bot, and the game's outcome for the run's end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/options.h"
#include "platform/core/engine.h"

namespace app {

struct GameOutcome {
  bool decided = false;
  std::string name = "running";  // running | won | lost
  int playerHp = 0;
};

// The content roots of a run: the authored folder (`folder`, e.g. from --content, or the
// built-in one when empty), then the build's generated content (sounds, the font atlas),
// which a copy of the authored folder does not hold. Files in the copy come first.
std::vector<std::string> contentRoots(const std::string& folder);
[[nodiscard]] bool configureServices(engine::Engine& engine, const RunOptions& options, std::string* error);
void registerAllComponents();
void installSystems(engine::Engine& engine, const RunOptions& options);
std::unique_ptr<engine::InputSource> makeAutoplaySource(engine::Engine& engine);
// Runs before every frame: makes outside services' completions visible at a fixed point.
void beforeFrame(engine::Engine& engine);
GameOutcome currentOutcome(engine::Engine& engine);
int finishedGames(engine::Engine& engine);
// The error of a level file that could not be laid out in this run, or "" (cleared at start).
const std::string& levelLayoutError();
void clearLevelLayoutError();
void shutdownServices(engine::Engine& engine);

}  // namespace app
