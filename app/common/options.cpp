/*
 * Turns the argument list into a RunOptions in one pass from left to right, with small strict
 * parsers for numbers and screen sizes. Each parser reports only success or failure, and
 * parseOptions words the message, so the text can name the option and quote the value. The result
 * is built in a local copy and handed over at the end, which leaves the caller's RunOptions
 * untouched on failure.
 */
#include "app/common/options.h"

#include <cstdlib>

#include "platform/storage/data_folder.h"

namespace app {

namespace {

bool parseUnsigned(const std::string& text, std::uint64_t* out) {
  // Digits only, so signs, spaces and fractions are refused. Eighteen digits reach at most
  // 999999999999999999, well inside 64 bits, so the conversion below cannot overflow; the length
  // test counts leading zeros too.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 18) return false;
  *out = std::strtoull(text.c_str(), nullptr, 10);
  return true;
}

// Within [lo, hi]; NaN, infinities and trailing text are refused.
bool parseDoubleIn(const std::string& text, double lo, double hi, double* out) {
  char* end = nullptr;
  // strtod leaves end at the first character it did not use: for "60fps" that is the "f", and the
  // text is refused.
  double v = std::strtod(text.c_str(), &end);
  // Empty text needs its own test, since end then already points at the terminator. The range is
  // written as a negated "inside" test because comparisons with NaN are false, so NaN fails it; "v
  // < lo || v > hi" would let it through.
  if (text.empty() || *end != '\0' || !(v >= lo && v <= hi)) return false;
  *out = v;
  return true;
}

bool parseScreen(const std::string& text, int* w, int* h) {
  // Splits at the first x: "1080x1920" gives 1080 and 1920, while "1080x1920x3" leaves "1920x3"
  // for the height, which is not all digits and fails. A missing side is an empty text and fails
  // too.
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  std::uint64_t a, b;
  if (!parseUnsigned(text.substr(0, x), &a) || !parseUnsigned(text.substr(x + 1), &b)) return false;
  // The range is checked on the 64-bit values, before they are narrowed to int.
  if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
  *w = static_cast<int>(a);
  *h = static_cast<int>(b);
  return true;
}

}  // namespace

// Nothing ties this text to parseOptions: a new option needs a branch there and an entry here, and
// a changed limit or default has to be changed in both.
std::string helpText() {
  return "usage: plumvane [options]\n"
         "\n"
         "Runs the game: in a window where there is a display, otherwise headless. A headless\n"
         "run ends with a short summary (a line per finished game, then the level, outcome,\n"
         "the player's number, coins, time and the data folder), on stdout, or on stderr when\n"
         "the trace goes to stdout.\n"
         "\n"
         "The data folder keeps the save file (save.dat: the level played next, coins, games\n"
         "played) and the settings, so a run starts where the last one stopped. Yours is\n"
         "  " + engine::DataFolder::defaultRoot() + "\n"
         "--data-dir gives another (a new or empty one starts afresh); the save can be read\n"
         "with build/release/bin/plumvane-save show FOLDER/save.dat.\n"
         "\n"
         "  --headless            run without a window (fixed frame duration, deterministic)\n"
         "  --window              open a window even if no display is detected\n"
         "  --scene NAME|FILE     boot this scene (GameManager, Gameplay, or a scene file)\n"
         "                        instead of \"GameManager\"\n"
         "  --frames N            stop after N frames (default: until the game quits, at most 18000)\n"
         "  --fps F               headless frame rate, 1 to 1000 (default 60)\n"
         "  --screen WxH          screen size in pixels (default 1080x1920; window default 540x960)\n"
         "  --input FILE          replay input from a file of JSON lines\n"
         "  --trace FILE          write the trace as JSON lines to FILE ('-' for stdout)\n"
         "  --data-dir DIR        the data folder (default: yours, above)\n"
         "  --seed N              seed of the engine's random numbers (default 1)\n"
         "  --autoplay            let the bot play, by touch, as a person would\n"
         "  --until-outcome       stop 2 s of game time after the level is won or lost\n"
         "  --levels N            stop after N finished games (1 to 100000): a game is one\n"
         "                        level played to its win or lose screen (a lost level,\n"
         "                        retried, counts again)\n"
         "  --level FILE          play this level file (a path, such as\n"
         "                        content/levels/level05.json) at every level, whatever the\n"
         "                        save says; without --data-dir the run gets an empty data\n"
         "                        folder of its own, removed at the end, so no save is read\n"
         "                        or written\n"
         "  --invincible          walk-through for designers: lost fights and saw hits are\n"
         "                        counted and traced (ev \"waived\") but the player plays on\n"
         "  --services FILE       settings of the local services and device facts (JSON)\n"
         "  --remote-config FILE  values served by the local remote configuration (JSON)\n"
         "  --screenshot FILE     write a PNG of the last frame (window only: refused headless)\n"
         "  --content DIR         the content folder (default: the built-in one)\n"
         "  --verbose             headless: also print the game's info lines on stderr (the\n"
         "                        trace holds them too); warnings and errors always show\n"
         "  --check-level FILE    validate a level file (or generated:N[:SEED], the generator's\n"
         "                        level N), play it with the bot and with simple player models,\n"
         "                        print the figures; exit 1 if it is broken or the bot loses\n"
         "  --help                show this help\n";
}

bool parseOptions(const std::vector<std::string>& args, RunOptions* out, std::string* error) {
  RunOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A reference to the option's own argument, so messages still name the option after value()
    // has moved i on.
    const std::string& a = args[i];
    // Takes the next argument and advances i past it, so the loop does not read it as an option.
    // It is accepted whatever it looks like, which lets "-" be a value for --trace; only a missing
    // or empty one is refused.
    auto value = [&](std::string* v) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        *error = "option " + a + " needs a value";
        return false;
      }
      *v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Parsing goes on after the flag, so a bad option beside --help is still an error.
      o.help = true;
    } else if (a == "--headless") {
      // Options overwrite what came before: of --headless and --window the last one given wins,
      // and a repeated option keeps its last value.
      o.frontEnd = FrontEnd::Headless;
    } else if (a == "--window") {
      o.frontEnd = FrontEnd::Window;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--until-outcome") {
      o.untilOutcome = true;
    } else if (a == "--invincible") {
      o.invincible = true;
    } else if (a == "--scene") {
      if (!value(&o.scene)) return false;
    } else if (a == "--frames") {
      std::uint64_t n;
      if (!value(&v)) return false;
      // The comma expression stores the message and then yields false, so one return does both. No
      // upper test is needed here, because the limit in the message is the largest number
      // parseUnsigned accepts.
      if (!parseUnsigned(v, &n) || n == 0) return (*error = "--frames needs a whole number from 1 to 999999999999999999, not '" + v + "'", false);
      o.frames = n;
    } else if (a == "--fps") {
      if (!value(&v)) return false;
      if (!parseDoubleIn(v, kMinFps, kMaxFps, &o.fps)) return (*error = "--fps needs a number from 1 to 1000, not '" + v + "'", false);
    } else if (a == "--screen") {
      if (!value(&v)) return false;
      if (!parseScreen(v, &o.screenWidth, &o.screenHeight)) return (*error = "--screen needs WIDTHxHEIGHT (16 to 16384), not '" + v + "'", false);
      // Tells a size that was asked for from the default, even when someone asks for exactly
      // 1080x1920.
      o.screenGiven = true;
    } else if (a == "--input") {
      if (!value(&o.inputFile)) return false;
    } else if (a == "--trace") {
      if (!value(&o.traceFile)) return false;
    } else if (a == "--data-dir") {
      if (!value(&o.dataDir)) return false;
    } else if (a == "--seed") {
      std::uint64_t n;
      if (!value(&v)) return false;
      // Checked before the cast to 32 bits, which would silently turn 4294967296 into 0.
      if (!parseUnsigned(v, &n) || n > 0xffffffffull) return (*error = "--seed needs a whole number from 0 to 4294967295, not '" + v + "'", false);
      o.seed = static_cast<std::uint32_t>(n);
    } else if (a == "--levels") {
      std::uint64_t n;
      if (!value(&v)) return false;
      if (!parseUnsigned(v, &n) || n == 0 || n > 100000) return (*error = "--levels needs a whole number from 1 to 100000, not '" + v + "'", false);
      o.levels = static_cast<int>(n);
    } else if (a == "--level") {
      if (!value(&o.levelFile)) return false;
    } else if (a == "--services") {
      if (!value(&o.servicesFile)) return false;
    } else if (a == "--remote-config") {
      if (!value(&o.remoteConfigFile)) return false;
    } else if (a == "--screenshot") {
      if (!value(&o.screenshotFile)) return false;
    } else if (a == "--check-level") {
      if (!value(&o.checkLevel)) return false;
    } else if (a == "--content") {
      if (!value(&o.contentDir)) return false;
    } else {
      *error = "unknown option '" + a + "' (see --help)";
      return false;
    }
  }
  // Tested after the loop, so the order of the two options on the command line does not matter.
  if (o.autoplay && !o.inputFile.empty()) return (*error = "--autoplay and --input cannot be used together", false);
  *out = std::move(o);
  return true;
}

}  // namespace app
