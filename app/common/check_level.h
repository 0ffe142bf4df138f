// `plumvane --check-level FILE`: is a level file sound, and can it be won?
//
// Reads the file (a path as given, or "generated:N[:SEED]" for the generator's level N),
// checks it as the layout does, lets the simple player models play its data (player_model.h)
// for the difficulty figure, then plays it through the whole game, headless, with the bot, in
// a data folder of its own (or --data-dir). Prints one line of figures. Returns the exit
// status: 0 when the file is sound and the bot wins it, 1 when the file is broken or the bot
// cannot win it, 2 when the run could not start.
#pragma once

#include "app/common/options.h"

namespace app {

int runCheckLevel(const RunOptions& options);

}  // namespace app
