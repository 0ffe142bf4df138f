// The command line of `plumvane`, the one program of every front-end.
//
// parseOptions turns argv into RunOptions or a one-line error (the caller prints it and exits
// with status 2). The help text lists every option.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class FrontEnd { Auto, Headless, Window };

struct RunOptions {
  FrontEnd frontEnd = FrontEnd::Auto;
  std::string scene;                 // empty: the boot scene "GameManager"
  std::optional<std::uint64_t> frames;
  double fps = 60.0;
  int screenWidth = 1080, screenHeight = 1920;
  bool screenGiven = false;
  std::string inputFile;
  std::string traceFile;
  std::string dataDir;
  std::uint32_t seed = 1;
  bool autoplay = false;
  bool untilOutcome = false;
  bool invincible = false;           // the designer's walk-through: losses are waived
  std::optional<int> levels;         // finished games, a retried level counting again
  std::string levelFile;             // a level file played at every level, without the save
  std::string servicesFile;
  std::string remoteConfigFile;
  std::string screenshotFile;
  std::string contentDir;
  bool verbose = false;              // the game's info lines on stderr (headless)
  bool help = false;
  std::string checkLevel;            // --check-level: a level file or "generated:N[:SEED]"
};

// The frame rates a run may ask for: at 1 a frame is a second of game time, the longest step
// the game's clocks are made for; 1000 is beyond any display.
constexpr double kMinFps = 1.0;
constexpr double kMaxFps = 1000.0;

// Frames a run may last at most when neither --frames nor the game ends it.
constexpr std::uint64_t kMaxFrames = 18000;

[[nodiscard]] bool parseOptions(const std::vector<std::string>& args, RunOptions* out, std::string* error);
// Names the per-user data folder of this user, as the program would use it.
std::string helpText();

}  // namespace app
