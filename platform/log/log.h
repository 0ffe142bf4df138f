// The engine's log: information, warning and error lines.
//
// Each line goes to stderr (unless silenced) and to the trace as an `ev:"log"` line. Tests
// install a capture to read what was logged. The log is process-wide because game code logs
// from anywhere; the engine points it at its trace while it runs.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Trace;

enum class LogLevel { Info, Warning, Error };

std::string_view logLevelName(LogLevel level);

namespace log {

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(LogLevel level, std::string_view text);

// Where log lines go besides the trace. The default prints "[level] text" to stderr.
void setStderrEnabled(bool enabled);
void setTrace(Trace* trace);

// Receives every line; returns the previous capture so scopes can nest.
using Capture = std::function<void(LogLevel, const std::string&)>;
Capture setCapture(Capture capture);

}  // namespace log
}  // namespace engine
