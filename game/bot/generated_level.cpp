#include "game/bot/generated_level.h"

#include <algorithm>
#include <deque>

#include "game/bot/player_model.h"
#include "game/level/level_generator.h"
#include "game/level/level_layout.h"

namespace Game::Bot {

namespace Level = Game::Scripts::Level;

namespace {
constexpr int kIntensityStep = 5;

int distance(int figure, int lo, int hi) { return figure < lo ? lo - figure : (figure > hi ? figure - hi : 0); }

// The last few choices: a retry, or a tool that checks a level and then plays it, does not
// measure it again.
struct Remembered {
  int levelNumber;
  std::uint32_t seed;
  std::string text;
  GeneratedChoice choice;
};
constexpr std::size_t kRemembered = 4;
std::deque<Remembered>& remembered() {
  static std::deque<Remembered> list;
  return list;
}

std::string choose(int levelNumber, std::uint32_t seed, GeneratedChoice* choice);
}  // namespace

std::string chooseGeneratedLevel(int levelNumber, std::uint32_t seed, GeneratedChoice* choice) {
  for (const Remembered& r : remembered())
    if (r.levelNumber == levelNumber && r.seed == seed) {
      if (choice) *choice = r.choice;
      return r.text;
    }
  GeneratedChoice made;
  std::string text = choose(levelNumber, seed, &made);
  remembered().push_front({levelNumber, seed, text, made});
  if (remembered().size() > kRemembered) remembered().pop_back();
  if (choice) *choice = made;
  return text;
}

namespace {
std::string choose(int levelNumber, std::uint32_t seed, GeneratedChoice* choice) {
  Level::GeneratorKnobs knobs = Level::generatorKnobs(levelNumber);
  std::string best;
  GeneratedChoice bestChoice;
  int bestDistance = -1;
  int tooEasy = -1, tooHard = Level::kMaxIntensity + 1;
  for (int variant = 0; variant < kGeneratedCandidates; ++variant) {
    std::string text = Level::generateLevel(levelNumber, seed, knobs, variant);
    Level::LevelData data;
    std::string error;
    if (!Level::parseLevel(text, "generated", &data, &error)) continue;  // cannot happen: the generator writes the format
    const int figure = measureDifficulty(data).figure;
    const int d = distance(figure, knobs.figureMin, knobs.figureMax);
    // Of two equally near, the harder: an easy level that misses its figure had better not
    // dip below it.
    if (bestDistance < 0 || d < bestDistance || (d == bestDistance && figure > bestChoice.figure)) {
      bestDistance = d;
      best = std::move(text);
      bestChoice = {variant, knobs.intensity, figure, knobs.figureMin, knobs.figureMax, d == 0};
    }
    if (d == 0) break;
    // Step towards the range until a candidate has been on each side of it, then halve the
    // space between them (a new draw at the same intensity when it is closed).
    if (figure < knobs.figureMin) tooEasy = std::max(tooEasy, knobs.intensity);
    else tooHard = std::min(tooHard, knobs.intensity);
    int next = 0;
    if (tooEasy >= 0 && tooHard <= Level::kMaxIntensity) next = (tooEasy + tooHard + 1) / 2;
    else next = knobs.intensity + (figure < knobs.figureMin ? kIntensityStep : -kIntensityStep);
    knobs = Level::generatorKnobs(levelNumber, std::clamp(next, 0, Level::kMaxIntensity));
  }
  *choice = bestChoice;
  return best;
}
}  // namespace

}  // namespace Game::Bot
