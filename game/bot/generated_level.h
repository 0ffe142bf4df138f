// The generated level that the game plays as level N: one whose difficulty is measured.
//
// The generator (level_generator.h) says which difficulty figure level N should have and gives
// a first guess of the knobs. chooseGeneratedLevel lays out candidates, measures each with the
// player models (player_model.h) and keeps the first whose figure lies in the level's range:
// a candidate that came out too easy is followed by one with stronger knobs, one too hard by
// weaker ones, each a new draw; once both sides are seen, the intensity between them is tried. When none of kGeneratedCandidates fits, the one nearest the
// range is kept. Only whole-number choices and the deterministic models are involved, so the
// same N and seed always give the same text.
#pragma once

#include <cstdint>
#include <string>

namespace Game::Bot {

inline constexpr int kGeneratedCandidates = 24;

struct GeneratedChoice {
  int variant = 0;
  int intensity = 0;
  int figure = 0;
  int figureMin = 0, figureMax = 0;
  bool fits = false;
};

std::string chooseGeneratedLevel(int levelNumber, std::uint32_t seed, GeneratedChoice* choice = nullptr);

}  // namespace Game::Bot
