// Simple players, for a level's difficulty figure: how often a person of a given skill loses it.
//
// A model steers as the bot does (route_planner.h) but as a person would: it acts on what it saw
// `reactionFrames` ago, shifts sideways no faster than its thumb, misses the lane it aims for
// by up to `aimError`, and reads numbers of four digits and more only roughly (`misreadPercent`:
// such an enemy may look that much weaker or stronger than it is). simulateLevel plays a laid-out
// level's data (level_layout.h) with one model, without the engine: the runner at its speed,
// the items as their colliders' boxes, swing saws on their cosine, and the contact rules of
// the player (a glove adds one, a weaker enemy adds its number, a stronger or equal one or a
// saw ends the run, the boss falls to a higher number). Deterministic; the models' noise is
// drawn from an integer stream seeded by the model.
//
// The difficulty figure of a level is the share of the standard models (from the quickest,
// most careful to the slowest and sloppiest) that lose it, in percent.
#pragma once

#include <cstdint>
#include <vector>

#include "game/level/level_layout.h"

namespace Game::Bot {

struct PlayerModel {
  int reactionFrames = 0;     // at 60 frames a second
  float lateralSpeed = 10.f;  // units a second
  float aimError = 0.f;       // units
  int misreadPercent = 0;
  std::uint32_t seed = 1;
};

struct ModelRun {
  bool won = false;
  float z = 0.f;           // where the run ended
  long long number = 0;    // the player's number at the end (before a loss)
  const char* cause = "";  // "won", "enemy", "saw", "boss", "time"
};

ModelRun simulateLevel(const Game::Scripts::Level::LevelData& level, const PlayerModel& model);

const std::vector<PlayerModel>& standardModels();

struct Difficulty {
  int figure = 0;  // percent of the standard models that lose
  int lost = 0;
  int models = 0;
};

Difficulty measureDifficulty(const Game::Scripts::Level::LevelData& level);

}  // namespace Game::Bot
