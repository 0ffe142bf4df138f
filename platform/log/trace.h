// The trace: the project's record of what happened in a run, one JSON object per line.
//
// Every line starts with the frame "f", the game time "t" and the kind "ev", followed by the
// kind's own fields in the order they were given. Fields keep insertion order and numbers are
// printed in their shortest exact form, so the same run gives the same bytes. The trace has
// no sink by default (nothing is written); a front-end opens it on a file or stdout.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

using TraceFields = nlohmann::ordered_json;

class Trace {
 public:
  Trace() = default;
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // Opens "-" (stdout) or a file path. Returns false, with the reason in *error, when the file
  // cannot be opened.
  [[nodiscard]] bool open(const std::string& path, std::string* error);
  // Sends every line to a callback as well (tests, the browser console).
  void setListener(std::function<void(const std::string& line)> listener) { listener_ = std::move(listener); }
  bool enabled() const { return file_ != nullptr || static_cast<bool>(listener_); }

  // Set by the engine at the start of every frame.
  void setClock(std::uint64_t frame, double gameTime) { frame_ = frame; time_ = gameTime; }

  // Writes one line of the given kind. `fields` must be a JSON object (or null for none).
  void emit(std::string_view kind, const TraceFields& fields = TraceFields::object());
  void flush();
  // Flushes and closes. False, with the reason in *error (may be null), when any line since
  // open() could not be written (a full disk, a closed pipe): the trace is then incomplete and
  // the run must not be taken for a success.
  bool close(std::string* error = nullptr);

 private:
  std::FILE* file_ = nullptr;
  bool ownsFile_ = false;
  std::string path_;
  int writeErrno_ = 0;  // the first failed write since open()
  std::function<void(const std::string&)> listener_;
  std::uint64_t frame_ = 0;
  double time_ = 0.0;
};

// Game time as written in the trace: rounded to microseconds, so that sums of 1/60 read
// as 0.2 rather than 0.19999999999999998.
double traceTime(double seconds);

}  // namespace engine
