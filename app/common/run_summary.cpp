/*
 * Builds the closing summary as one string, line by line, from the engine's current state and its
 * RunRecord. The helpers each format one piece, and runSummary decides which lines appear, testing
 * each optional source before using it. Labels are padded so that the values start in the same
 * column.
 */
#include "app/common/run_summary.h"

#include <cstdio>

#include "app/common/options.h"
#include "app/common/setup.h"
#include "game/flow/game_flow.h"
#include "game/flow/level_pickups.h"
#include "game/flow/run_record.h"

namespace app {

namespace {

using Game::Scripts::Flow::FinishedGame;
using Game::Scripts::Flow::RunRecord;

// The reasons listed are matched by their exact text; anything else is taken as the game's own
// quit reason and quoted. The count matters only for "levels": 1 gives "1 game finished, as
// asked".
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

std::string levelName(int level, const std::string& file) { return std::to_string(level) + (file.empty() ? "" : " (" + file + ")"); }

// "game 2   level 2 (levels/level02.json): won, number 57, 3 of 12 coins, 50 coins earned, 24.50 s"
std::string gameLine(int index, const FinishedGame& g) {
  std::string out = "  game " + std::to_string(index);
  // Pads to column 11, where the other lines' values start: "  game 2" is 8 characters and gets 3
  // spaces. From game 1000 on the label fills the column by itself, and one space keeps it apart
  // from the text.
  out.append(out.size() < 11 ? 11 - out.size() : 1, ' ');
  out += "level " + levelName(g.level, g.file) + ": " + (g.won ? "won" : "lost") + ", number " + std::to_string(g.playerNumber) + ", " +
         std::to_string(g.coinsCollected) + " of " + std::to_string(g.coinsInLevel) + " coins, " + std::to_string(g.coinsEarned) +
         " coins earned, " + fixed(g.gameSeconds, 2) + " s\n";
  return out;
}

std::string totalsLine(const RunRecord& record) {
  // Summed in long long, as a run may finish up to 100000 games.
  long long earned = 0;
  for (const FinishedGame& g : record.Games()) earned += g.coinsEarned;
  const int finished = record.FinishedGames();
  return "  games    " + std::to_string(finished) + " finished: " + std::to_string(record.GamesWon()) + " won, " +
         std::to_string(finished - record.GamesWon()) + " lost, " + std::to_string(earned) + " coins earned\n";
}

}  // namespace

std::string runSummary(engine::Engine& engine, const std::string& reason, const std::string& dataFolder) {
  using Game::Scripts::Flow::GameFlow;
  using Game::Scripts::Flow::LevelPickups;
  const GameOutcome outcome = currentOutcome(engine);
  // May be null, so both uses below test it first.
  const RunRecord* record = RunRecord::Find(engine);
  std::string out = "Run over: " + why(reason, finishedGames(engine)) + ".\n";
  if (record)
    for (std::size_t i = 0; i < record->Games().size(); ++i) out += gameLine(static_cast<int>(i) + 1, record->Games()[i]);
  if (const GameFlow* flow = GameFlow::Instance()) out += "  level    " + levelName(flow->LevelNumber(), flow->LevelFile()) + "\n";
  out += "  outcome  " + outcome.name + "\n";
  out += "  number   " + std::to_string(outcome.playerHp) + " (the player's)\n";
  // With several pickups in the scene, the first one found supplies the line.
  const std::vector<LevelPickups*> pickups = engine.findAll<LevelPickups>();
  if (!pickups.empty())
    out += "  coins    " + std::to_string(pickups.front()->CoinsCollected()) + " of " + std::to_string(pickups.front()->CoinsInLevel()) +
           " picked up\n";
  // Left out while no game has finished, so a run stopped during its first game shows no row of
  // zeros.
  if (record && record->FinishedGames() > 0) out += totalsLine(*record);
  out += "  time     " + std::to_string(engine.time().frameCount) + " frames, " + fixed(engine.time().time, 2) + " s of game time\n";
  out += "  data     " + dataFolder + "\n";
  return out;
}

}  // namespace app
