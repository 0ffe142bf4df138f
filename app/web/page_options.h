#pragma once
// The game's options as the page's address gives them: the browser's stand-in for the
// command line.
//
// The address is outside input (anyone can send a link), so it can only choose among safe
// things: whether trace lines go to the console, which catalogued scene boots, whether the
// bot plays, the random seed. It can never name a file: the data folder, the content, the
// trace's destination and the input file are the page's own. A parameter this page does not
// know is ignored (links pick up others, such as tracking tags); a known one with a bad value
// is ignored with a warning, so a mistyped link still starts the game.
//
//   trace=1      trace lines on the browser console
//   scene=NAME   boot this scene of the catalogue instead of "GameManager" (letters, digits, _)
//   autoplay=1   the bot plays, by touch
//   seed=N       seed of the engine's random numbers (0 to 4294967295)
//
// Pure C++: no browser headers, so it is tested natively.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/options.h"

namespace app::web {

struct PageOptions {
  bool trace = false;
  std::string scene;  // empty: the boot scene
  bool autoplay = false;
  std::optional<std::uint32_t> seed;
  std::vector<std::string> warnings;  // one line for each parameter that was ignored
};

// `query` is the address's query part, with or without its leading '?'.
PageOptions parsePageQuery(std::string_view query);

// Decodes one query component: "+" is a space, "%XX" a byte; a malformed escape is kept
// as written.
std::string decodeQueryComponent(std::string_view text);

// The run the page starts: the page's data folder, no frame budget (a person plays until
// they close the page), and the choices of the address.
RunOptions runOptionsFor(const PageOptions& page, const std::string& dataFolder);

}  // namespace app::web
