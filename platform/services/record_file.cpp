/*
 * Builds JSON record lines stamped with the engine's frame and time, and appends them to files in
 * the data folder. An append resolves the path, makes the folders, writes one line, closes the
 * file and then runs the storage layer's change hook. It stops at the first step that fails, so
 * the hook runs only for a completed write.
 */
#include "platform/services/record_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/log/trace.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/text_file.h"

namespace engine::services {

namespace {

std::string folderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The storage layer's after-change hook (the browser build copies its files to persistent
// storage with it) is only reachable by swapping it: take it and put it straight back.
void runAfterWriteHook(const std::string& path) {
  AfterWriteHook hook = setAfterWriteHook({});
  setAfterWriteHook(hook);
  if (hook) hook(path);
}

}  // namespace

Record callRecord(std::string_view call) {
  Record line = Record::object();
  Engine* engine = Engine::current();
  line["frame"] = engine ? engine->time().frameCount : 0;
  line["time"] = engine ? traceTime(engine->time().realtimeSinceStartup) : 0.0;
  line["call"] = call;
  return line;
}

bool appendRecord(std::string_view file, const Record& line, std::string* error) {
  const DataFolder& folder = DataFolder::current();
  std::string full;
  if (!folder.resolve(file, &full, error)) return false;
  if (!folder.ensureExists(error)) return false;
  std::string parent = folderOf(full);
  if (!parent.empty() && !makeFolders(parent, error)) return false;

  // An indent of -1 keeps the JSON on one line, and line breaks inside texts are escaped, so one
  // record stays one line. Invalid UTF-8 is replaced, where the default handler would throw.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  text.push_back('\n');
  std::FILE* out = std::fopen(full.c_str(), "ab");
  if (!out) {
    if (error) *error = "cannot open the service record '" + full + "' for appending: " + std::strerror(errno);
    return false;
  }
  bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Saved now because fclose may overwrite errno before the message is built.
  int writeErrno = errno;
  // Buffered bytes may reach the disk only here, so a full disk can show up as a failed close
  // after a good fwrite.
  bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    if (error)
      *error = "cannot append to the service record '" + full + "': " + std::strerror(written ? errno : writeErrno);
    return false;
  }
  runAfterWriteHook(full);
  return true;
}

void appendRecordOrWarn(std::string_view file, const Record& line) {
  std::string error;
  if (!appendRecord(file, line, &error)) log::warning(error);
}

}  // namespace engine::services
