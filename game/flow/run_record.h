// RunRecord: what this run of the game has played, kept across the reloads of the level.
//
// The level's own objects, the game flow among them, go with every reload; this record lives on
// an object of its own that survives scene loads, made by the first game flow that needs it,
// and so lasts exactly as long as the engine. It counts the games finished in the run (a game
// is finished when its end screen comes up: by then its outcome is in the profile, which is
// saved at the next frame) and how many of them were won.
#pragma once

#include "platform/core/component.h"

namespace engine {
class Engine;
}

namespace Game::Scripts::Flow {

class RunRecord : public engine::Component {
  ENGINE_COMPONENT(RunRecord)
 public:
  void AddFinishedGame(bool won) {
    ++finished_;
    if (won) ++won_;
  }
  int FinishedGames() const { return finished_; }
  int GamesWon() const { return won_; }

  // The record of this engine's run, made (on an object kept across loads) when there is none.
  static RunRecord& Of(engine::Engine& engine);
  // The record, or none before the first game flow made one.
  static RunRecord* Find(engine::Engine& engine);

 private:
  int finished_ = 0;
  int won_ = 0;
};

}  // namespace Game::Scripts::Flow

namespace Game {

// Games finished in this engine's run (the runner's --levels).
int finishedGames(engine::Engine& engine);

}  // namespace Game
