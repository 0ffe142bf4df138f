/*
 * Writes trace lines as JSON to a file or stdout and to an optional listener. emit stamps the
 * frame and time last given to setClock, and write failures are remembered in writeErrno_ until
 * close reports them.
 */
#include "platform/log/trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace engine {

// 1/60 s becomes 16667 whole microseconds and is written as 0.016667.
double traceTime(double seconds) { return std::round(seconds * 1e6) / 1e6; }

// A write failure is lost here, so a caller that needs the result calls close itself first.
Trace::~Trace() { close(); }

bool Trace::open(const std::string& path, std::string* error) {
  close();
  path_ = path;
  writeErrno_ = 0;
  if (path == "-") {
    // stdout is borrowed: close flushes it but must not close it.
    file_ = stdout;
    ownsFile_ = false;
    return true;
  }
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    if (error) *error = "cannot open trace file '" + path + "': " + std::strerror(errno);
    return false;
  }
  ownsFile_ = true;
  return true;
}

void Trace::emit(std::string_view kind, const TraceFields& fields) {
  if (!enabled()) return;
  TraceFields line = TraceFields::object();
  line["f"] = frame_;
  line["t"] = traceTime(time_);
  line["ev"] = kind;
  // A field named "f", "t" or "ev" would replace the value set above.
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  // Invalid UTF-8 in a text (a name from content, say) is replaced rather than thrown.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  if (file_) {
    // errno may be 0 after a short write; EIO then stands in, since 0 means no failure.
    const bool written = std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fputc('\n', file_) != EOF;
    // Buffered writes fail late; close() reports the first failure.
    if (!written && writeErrno_ == 0) writeErrno_ = errno ? errno : EIO;
  }
  if (listener_) listener_(text);
}

void Trace::flush() {
  if (file_ && std::fflush(file_) != 0 && writeErrno_ == 0) writeErrno_ = errno;
}

bool Trace::close(std::string* error) {
  if (file_) {
    flush();
    if (ownsFile_ && std::fclose(file_) != 0 && writeErrno_ == 0) writeErrno_ = errno;
  }
  const bool written = writeErrno_ == 0;
  if (!written && error)
    *error = "cannot write the trace " + (path_ == "-" ? std::string("to stdout") : "'" + path_ + "'") + ": " +
             std::strerror(writeErrno_);
  file_ = nullptr;
  ownsFile_ = false;
  // Reset so that a second close, such as the destructor's, succeeds and does nothing.
  writeErrno_ = 0;
  return written;
}

}  // namespace engine
