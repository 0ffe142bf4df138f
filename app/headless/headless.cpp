#include "app/headless/headless.h"

#include <cstdio>

#include "app/common/quiet_log.h"
#include "app/common/session.h"

namespace app {

int runHeadless(const RunOptions& options) {
  // With the trace on stdout the session keeps stderr silent itself.
  QuietInfoLines quiet(!options.verbose && options.traceFile != "-");
  GameSession session;
  session.setStopOnLevelError(true);
  std::string error;
  if (!session.start(options, &error)) {
    std::fprintf(stderr, "plumvane: %s\n", error.c_str());
    return 2;
  }
  const double frameSeconds = 1.0 / options.fps;
  while (!session.over()) session.frame(frameSeconds);
  session.finish();
  // The trace may own stdout; the summary then goes to stderr.
  std::fputs(session.summary().c_str(), options.traceFile == "-" ? stderr : stdout);
  for (const std::string& why : session.outputErrors()) std::fprintf(stderr, "plumvane: %s\n", why.c_str());
  if (!session.levelError().empty()) {
    std::fprintf(stderr, "plumvane: %s\n", session.levelError().c_str());
    return 1;
  }
  return session.outputErrors().empty() ? 0 : 1;
}

}  // namespace app
