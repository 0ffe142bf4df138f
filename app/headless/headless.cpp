#include "app/headless/headless.h"

#include <cstdio>

#include "app/common/session.h"
#include "platform/log/log.h"

namespace app {

namespace {

// Without --verbose a headless run shows a person only what needs their eye on stderr
// (warnings and errors); the game's info lines stay in the trace.
class QuietInfoLines {
 public:
  explicit QuietInfoLines(bool quiet) : quiet_(quiet) {
    if (!quiet_) return;
    engine::log::setStderrEnabled(false);
    previous_ = engine::log::setCapture([](engine::LogLevel level, const std::string& text) {
      if (level == engine::LogLevel::Info) return;
      std::fprintf(stderr, "[%s] %s\n", engine::logLevelName(level).data(), text.c_str());
    });
  }
  ~QuietInfoLines() {
    if (!quiet_) return;
    engine::log::setCapture(previous_);
    engine::log::setStderrEnabled(true);
  }
  QuietInfoLines(const QuietInfoLines&) = delete;
  QuietInfoLines& operator=(const QuietInfoLines&) = delete;

 private:
  bool quiet_;
  engine::log::Capture previous_;
};

}  // namespace

int runHeadless(const RunOptions& options) {
  // With the trace on stdout the session keeps stderr silent itself.
  QuietInfoLines quiet(!options.verbose && options.traceFile != "-");
  GameSession session;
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
  return session.outputErrors().empty() ? 0 : 1;
}

}  // namespace app
