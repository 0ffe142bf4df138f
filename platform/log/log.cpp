#include "platform/log/log.h"

#include <cstdio>

#include "platform/log/trace.h"

namespace engine {

std::string_view logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

namespace log {
namespace {
bool g_stderr = true;
Trace* g_trace = nullptr;
Capture g_capture;
}  // namespace

void setStderrEnabled(bool enabled) { g_stderr = enabled; }
void setTrace(Trace* trace) { g_trace = trace; }

Capture setCapture(Capture capture) {
  Capture previous = std::move(g_capture);
  g_capture = std::move(capture);
  return previous;
}

void write(LogLevel level, std::string_view text) {
  if (g_stderr) std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level).data(), int(text.size()), text.data());
  // The fields are built only for a trace that is written: a log line in a run without one
  // costs no allocation.
  if (g_trace && g_trace->enabled()) g_trace->emit("log", {{"level", logLevelName(level)}, {"text", text}});
  if (g_capture) g_capture(level, std::string(text));
}

void info(std::string_view text) { write(LogLevel::Info, text); }
void warning(std::string_view text) { write(LogLevel::Warning, text); }
void error(std::string_view text) { write(LogLevel::Error, text); }

}  // namespace log
}  // namespace engine
