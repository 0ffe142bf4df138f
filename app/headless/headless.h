// The headless front-end: no window, no sound, a fixed frame duration (1/fps), so that the same
// command and inputs give the same trace, byte for byte.
#pragma once

#include "app/common/options.h"

namespace app {

// Runs the whole session; returns the process exit status.
int runHeadless(const RunOptions& options);

}  // namespace app
