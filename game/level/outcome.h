// The outcome of the running level, for the runner's end line and --until-outcome.
//
//   Won      the boss's number (the object tagged "Boss", its Enemy component) is 0 or below;
//   Lost     the player has died (its DieState, or its number at 0 or below) or the boss has
//            beaten it in the fight;
//   Running  neither, or no player in the scene.
// A loss is looked at first; nothing in the game lets a player lose after the boss fell.
// A query that reads the scene each time it is called; only where the boss is is remembered,
// while the engine's structure stands.
#pragma once

namespace engine {
class Engine;
}

namespace Game {

struct LevelOutcome {
  enum Kind { Running, Won, Lost };
  Kind kind = Running;
  int playerHp = 0;
  bool decided = false;
};

const char* outcomeName(LevelOutcome::Kind kind);  // "running", "won", "lost"

LevelOutcome currentOutcome(engine::Engine& engine);

}  // namespace Game
