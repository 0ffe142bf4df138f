/*
 * Plays one session to its end without waiting between frames; finish is called only after a start
 * that succeeded.
 */
#include "app/headless/headless.h"

#include <cstdio>

#include "app/common/session.h"

namespace app {

int runHeadless(const RunOptions& options) {
  GameSession session;
  std::string error;
  if (!session.start(options, &error)) {
    std::fprintf(stderr, "plumvane: %s\n", error.c_str());
    return 2;
  }
  const double frameSeconds = 1.0 / options.fps;
  while (!session.over()) session.frame(frameSeconds);
  session.finish();
  return 0;
}

}  // namespace app
