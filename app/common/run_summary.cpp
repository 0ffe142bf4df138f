#include "app/common/run_summary.h"

#include <cstdio>

#include "app/common/options.h"
#include "app/common/setup.h"
#include "game/flow/game_flow.h"
#include "game/flow/level_pickups.h"

namespace app {

namespace {

std::string why(const std::string& reason, int finished) {
  if (reason == "outcome") return "the level's outcome was decided";
  if (reason == "levels") return std::to_string(finished) + (finished == 1 ? " game" : " games") + " finished, as asked";
  if (reason == "frames") return "the frames asked for have run";
  if (reason == "level-error") return "the level file could not be laid out";
  if (reason == "limit") return "the frame limit (" + std::to_string(kMaxFrames) + ") ran out";
  return "the game quit (" + reason + ")";
}

std::string fixed(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

}  // namespace

std::string runSummary(engine::Engine& engine, const std::string& reason) {
  using Game::Scripts::Flow::GameFlow;
  using Game::Scripts::Flow::LevelPickups;
  const GameOutcome outcome = currentOutcome(engine);
  std::string out = "Run over: " + why(reason, finishedGames(engine)) + ".\n";
  if (const GameFlow* flow = GameFlow::Instance()) {
    out += "  level    " + std::to_string(flow->LevelNumber());
    if (!flow->LevelFile().empty()) out += " (" + flow->LevelFile() + ")";
    out += "\n";
  }
  out += "  outcome  " + outcome.name + "\n";
  out += "  number   " + std::to_string(outcome.playerHp) + " (the player's)\n";
  const std::vector<LevelPickups*> pickups = engine.findAll<LevelPickups>();
  if (!pickups.empty())
    out += "  coins    " + std::to_string(pickups.front()->CoinsCollected()) + " of " + std::to_string(pickups.front()->CoinsInLevel()) +
           " picked up\n";
  const int finished = finishedGames(engine);
  if (finished > 0) out += "  games    " + std::to_string(finished) + " finished\n";
  out += "  time     " + std::to_string(engine.time().frameCount) + " frames, " + fixed(engine.time().time, 2) + " s of game time\n";
  return out;
}

}  // namespace app
