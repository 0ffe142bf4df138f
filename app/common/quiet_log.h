// Without --verbose a headless run shows a person only what needs their eye on stderr
// (warnings and errors); the game's info lines stay in the trace. QuietInfoLines holds that
// for its lifetime.
#pragma once

#include <cstdio>
#include <string>

#include "platform/log/log.h"

namespace app {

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

}  // namespace app
