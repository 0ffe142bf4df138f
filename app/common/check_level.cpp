/*
 * Judges one level in stages: its text is read or generated and parsed, the player models run on
 * the parsed data, and a headless session then plays it with the bot. runCheckLevel drives the
 * stages and turns the BotRun from playWithBot into the printed line and the exit status. The
 * session is not handed the parsed data: it is tied to the level by the pinned name and, for a
 * file, by the text provided under that name, so both calls must come before the session starts.
 */
#include "app/common/check_level.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/common/file_text.h"
#include "app/common/quiet_log.h"
#include "app/common/session.h"
#include "app/common/setup.h"
#include "game/bot/generated_level.h"
#include "game/bot/player_model.h"
#include "game/flow/level_sequence.h"
#include "game/level/level_generator.h"
#include "game/level/level_layout.h"
#include "game/level/level_source.h"

namespace app {

namespace {

namespace Level = Game::Scripts::Level;

// A fresh folder for the bot's save, so that checking never touches a player's data.
std::string makeScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "plumvane-check-XXXXXX").string();
  // mkdtemp overwrites the six X characters in the string's own buffer; the length stays the same,
  // so the string can be returned as it is. An empty result means failure.
  if (!mkdtemp(pattern.data())) return std::string();
  return pattern;
}

// Read it in order: if started is false, error holds the start failure; if started is true and
// error is not empty, the level failed during the run; otherwise outcome and playerNumber count.
struct BotRun {
  bool started = false;
  std::string error;  // start failure or layout failure
  std::string outcome;
  int playerNumber = 0;
  double seconds = 0.0;
};

BotRun playWithBot(const RunOptions& base, const std::string& name) {
  BotRun run;
  RunOptions o = base;
  o.frontEnd = FrontEnd::Headless;
  o.scene = "Gameplay";
  o.autoplay = true;
  o.untilOutcome = true;
  // An input file can get this far because parseOptions refuses it only beside --autoplay, which
  // is switched on here, after parsing.
  o.inputFile.clear();
  o.checkLevel.clear();
  std::string scratch;
  if (o.dataDir.empty()) {
    scratch = makeScratchFolder();
    if (scratch.empty()) {
      run.error = "cannot make a scratch data folder";
      return run;
    }
    // A folder given with --data-dir is used as it is and kept; scratch stays empty then, which is
    // what skips the removal below.
    o.dataDir = scratch;
  }
  Game::Scripts::Flow::LevelSequence::Pin(name);
  {
    // The inner block ends the session's life before the pin is changed and the scratch folder is
    // deleted under it.
    GameSession session;
    session.setStopOnLevelError(true);
    if (session.start(o, &run.error)) {
      run.started = true;
      // Fixed game time per frame: 60 fps gives about 0.0167 s. parseOptions keeps fps between 1
      // and 1000, so the division is never by zero.
      const double frame = 1.0 / o.fps;
      while (!session.over()) session.frame(frame);
      const GameOutcome out = currentOutcome(session.engine());
      run.outcome = out.name;
      run.playerNumber = out.playerHp;
      run.seconds = session.engine().time().time;
      session.finish();
      run.error = session.levelError();
    }
  }
  Game::Scripts::Flow::LevelSequence::Pin("");
  if (!scratch.empty()) {
    // A failed removal is swallowed, since it says nothing about the level and must not change the
    // verdict.
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
  }
  return run;
}

}  // namespace

int runCheckLevel(const RunOptions& options) {
  QuietInfoLines quiet(!options.verbose && options.traceFile != "-");
  const std::string& name = options.checkLevel;
  std::string text, error;
  int generated = 0;
  std::uint32_t seed = 1;
  Game::Bot::GeneratedChoice choice;
  const bool isGenerated = Level::parseGeneratedName(name, &generated, &seed);
  if (isGenerated) {
    text = Game::Bot::chooseGeneratedLevel(generated, seed, &choice);
  } else if (name.rfind("generated:", 0) == 0) {
    // A malformed generated name stops here instead of being tried as a file path.
    error = name + ": not a generated level (generated:N or generated:N:SEED, N from 1 to 1000000)";
    std::fprintf(stderr, "plumvane: %s\n", error.c_str());
    return 1;
  } else if (std::string why; !readFileAsGiven(name, &text, &why)) {
    error = "cannot read the level file: " + why;
    std::fprintf(stderr, "plumvane: %s\n", error.c_str());
    return 1;
  } else {
    Level::ProvideLevelText(name, text);
  }
  Level::LevelData data;
  if (!Level::parseLevel(text, name, &data, &error)) {
    std::fprintf(stderr, "plumvane: cannot lay out the level: %s\n", error.c_str());
    return 1;
  }
  const Game::Bot::Difficulty difficulty = Game::Bot::measureDifficulty(data);
  if (options.verbose)
    for (const Game::Bot::PlayerModel& m : Game::Bot::standardModels()) {
      const Game::Bot::ModelRun r = Game::Bot::simulateLevel(data, m);
      std::printf("  model (reaction %d frames, %.1f units/s, aim +-%.2f, misread %d%%): %s at z %.1f with %lld\n",
                  m.reactionFrames, static_cast<double>(m.lateralSpeed), static_cast<double>(m.aimError), m.misreadPercent,
                  r.cause, static_cast<double>(r.z), r.number);
    }
  const BotRun bot = playWithBot(options, name);
  Level::ProvideLevelText("", "");
  // Tested before the error text, because a failed start fills error too; the order is what keeps
  // status 2 apart from status 1.
  if (!bot.started) {
    std::fprintf(stderr, "plumvane: %s\n", bot.error.c_str());
    return 2;
  }
  if (!bot.error.empty()) {
    std::fprintf(stderr, "plumvane: %s\n", bot.error.c_str());
    return 1;
  }
  const bool won = bot.outcome == "won";
  // The bot's final number as a percentage of the boss's, rounded down: 150 against 120 gives 125.
  // The product is taken in long long because a number above about 21 million times 100 would
  // overflow an int. Without a positive boss number the margin is 0.
  const int margin = data.bossNumber > 0 ? static_cast<int>(static_cast<long long>(bot.playerNumber) * 100 / data.bossNumber) : 0;
  std::string chosen;
  // The variant counts from 0 and is shown from 1. Figures 40 and 45 with variant 2 and intensity
  // 7 read ", meant 40..45 (candidate 3, intensity 7)"; equal figures print just one.
  if (isGenerated)
    chosen = ", meant " + std::to_string(choice.figureMin) + (choice.figureMax != choice.figureMin ? ".." + std::to_string(choice.figureMax) : "") +
             " (candidate " + std::to_string(choice.variant + 1) + ", intensity " + std::to_string(choice.intensity) + ")";
  // Printed for a lost run as well, so the figures are there whatever the exit status. A
  // trackLength of 455 shows as 45.5 s.
  std::printf("%s: length %.1f s, boss %d, bot %s with %d (margin %d%%), difficulty %d (%d of %d models lost)%s\n", name.c_str(),
              static_cast<double>(data.trackLength) / 10.0, data.bossNumber, bot.outcome.c_str(), bot.playerNumber, margin,
              difficulty.figure, difficulty.lost, difficulty.models, chosen.c_str());
  if (!won) {
    std::fprintf(stderr, "plumvane: %s: the bot did not win it (%s)\n", name.c_str(), bot.outcome.c_str());
    return 1;
  }
  return 0;
}

}  // namespace app
