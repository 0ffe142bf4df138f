// The level generator: the levels that follow the authored ones, made from the level number.
//
// generateLevel(N, seed) writes the text of a level file (the format LevelLayout reads,
// content/levels/README.md). It is deterministic: the same N and seed give the same text,
// byte for byte, on every build, because it works in whole numbers only (places in tenths of a
// unit, speeds in hundredths) and draws from its own integer random stream.
//
// Difficulty comes in bands of five levels: the first of a band is short and easy, the next
// four rise, and no band starts below the easiest level of the one before. The band and the
// step within it give the difficulty figure the level should have (figureMin..figureMax: the
// share of the player models, game/bot/player_model.h, that lose it) and a first guess of the
// intensity that the knobs are read from; the game's generated levels are then chosen by
// measure (game/bot/generated_level.h). The knobs stop growing at kMaxIntensity, after which
// levels vary in layout and look but not in how hard they are. The boss's number never
// drops from one level to the next and stops growing at kGeneratedBossCeiling, so plates stay
// short; the rest of the curve comes from the layout.
#pragma once

#include <cstdint>
#include <string>

namespace Game::Scripts::Level {

inline constexpr int kFirstGeneratedLevel = 9;
inline constexpr int kGeneratedBossFloor = 9300;     // the last authored boss
inline constexpr int kGeneratedBossStep = 150;       // added per level
inline constexpr int kGeneratedBossCeiling = 30000;

// What shapes one generated level. Lengths and places are in tenths of a world unit, speeds as
// noted; percentages are whole numbers.
struct GeneratorKnobs {
  int band = 0;                 // 0 for levels 9..13, 1 for 14..18, ...
  int step = 0;                 // 0 (the band's short easy level) to 4 (its hardest)
  int figureMin = 0, figureMax = 0;  // the difficulty figure the level is meant to have
  int intensity = 0;            // 0..kMaxIntensity: what the knobs below are read from
  int trackLength = 0;          // tenths: where the goal stands (the layout may run longer)
  int rowSpacing = 0;           // tenths between the fronts of two rows
  int oneLaneRowsPercent = 0;   // enemy rows whose only way through is the route's lane
  int farSwitchPercent = 0;     // enemy rows whose way through lies across the track from the last
  int hazardRowsPercent = 0;    // rows of saws (with a glove) between the enemy rows
  int trapMinPercent = 0;       // a stronger enemy: the player's best number times this...
  int trapMaxPercent = 0;       // ...to this (close to 100: the sum is harder to read)
  int decoyMaxPercent = 0;      // a weaker enemy off the route: at most this of the player's number
  int maxGainPercent = 0;       // the route's enemy at most this of the player's number (the
                                // track grows when the boss needs more rows)
  int swingOmega = 0;           // hundredths of a radian per second
  int swingReach = 0;           // tenths
  int spinSpeed = 0;            // degrees per second
  int coinTrails = 0;           // trails of three coins between rows
  int bossPercent = 0;          // the boss's number against the best number a route reaches
  int bossNumber = 0;
  int theme = 0;                // index into level_themes.h
};

inline constexpr int kMaxIntensity = 60;
inline constexpr int kFirstBandStart = 20;    // the easiest figure of the first two bands
inline constexpr int kHardestBandStart = 35;  // bands start no higher than this

// The knobs for a level, at its first-guess intensity or at a given one.
GeneratorKnobs generatorKnobs(int levelNumber);
GeneratorKnobs generatorKnobs(int levelNumber, int intensity);
// The level file's text for `levelNumber` (1 or above) and `seed`: with the first-guess knobs,
// or with given knobs and a variant (another draw of the same knobs).
std::string generateLevel(int levelNumber, std::uint32_t seed);
std::string generateLevel(int levelNumber, std::uint32_t seed, const GeneratorKnobs& knobs, int variant);

// Names the game uses for generated levels, in place of a file: "generated:N" (seed 1) or
// "generated:N:S". parseGeneratedName accepts exactly those, with N from 1 to 1,000,000.
std::string generatedLevelName(int levelNumber, std::uint32_t seed);
[[nodiscard]] bool parseGeneratedName(const std::string& name, int* levelNumber, std::uint32_t* seed);

}  // namespace Game::Scripts::Level
