// RunRecord: what this run of the game has played, kept across the reloads of the level.
//
// The level's own objects, the game flow among them, go with every reload; this record lives on
// an object of its own that survives scene loads, made by the first game flow that needs it,
// and so lasts exactly as long as the engine. It counts the games finished in the run (a game
// is finished when its end screen comes up: by then its outcome is in the profile, which is
// saved at the next frame) and how many of them were won, with what each one came to, for the
// account a runner gives at the end.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace engine {
class Engine;
}

namespace Game::Scripts::Flow {

// One finished game, as its end screen found it.
struct FinishedGame {
  int level = 0;
  std::string file;         // the level file played; empty for a hand-made level
  bool won = false;
  int playerNumber = 0;     // the player's number at the end screen
  int coinsCollected = 0;   // coins that flew to the counter
  int coinsInLevel = 0;
  int coinsEarned = 0;      // what the game added to the profile's coins, a reward included (0 for a loss)
  double gameSeconds = 0.0; // game time from the level's first frame to its outcome
};

class RunRecord : public engine::Component {
  ENGINE_COMPONENT(RunRecord)
 public:
  void AddFinishedGame(FinishedGame game) {
    if (game.won) ++won_;
    games_.push_back(std::move(game));
  }
  // A reward taken on the end screen after the game was recorded.
  void SetLastGameCoinsEarned(int coins) {
    if (!games_.empty()) games_.back().coinsEarned = coins;
  }
  int FinishedGames() const { return static_cast<int>(games_.size()); }
  int GamesWon() const { return won_; }
  // In the order they finished.
  const std::vector<FinishedGame>& Games() const { return games_; }

  // The record of this engine's run, made (on an object kept across loads) when there is none.
  static RunRecord& Of(engine::Engine& engine);
  // The record, or none before the first game flow made one.
  static RunRecord* Find(engine::Engine& engine);

 private:
  std::vector<FinishedGame> games_;
  int won_ = 0;
};

}  // namespace Game::Scripts::Flow

namespace Game {

// Games finished in this engine's run (the runner's --levels).
int finishedGames(engine::Engine& engine);

}  // namespace Game
