// Replays input from a file of JSON lines, one event per line, by frame:
//
//   {"f":12,"touch":{"id":0,"phase":"began","x":540,"y":400}}
//   {"f":30,"pointer":{"down":true,"x":540,"y":400}}
//   {"f":31,"move":{"x":600,"y":400}}
//   {"f":40,"key":{"name":"A","down":true}}
//   {"f":90,"pause":true}
//   {"f":99,"quit":true}
//
// Lines may come in any frame order; events of one frame keep their file order. Blank lines and
// lines starting with '#' are skipped. A bad line is an error naming the file and line number.
// A replay file is read only when it is a regular file of at most kMaxFileBytes (a run of the
// longest kind records a few hundred kilobytes).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/input/input.h"

namespace engine {

class ReplaySource : public InputSource {
 public:
  static constexpr std::uint64_t kMaxFileBytes = 64ull * 1024 * 1024;

  [[nodiscard]] static bool parse(const std::string& text, const std::string& fileName, ReplaySource* out, std::string* error);
  [[nodiscard]] static bool load(const std::string& path, ReplaySource* out, std::string* error);

  void eventsFor(std::uint64_t frame, std::vector<InputEvent>& out) override;
  std::uint64_t lastFrame() const { return events_.empty() ? 0 : events_.rbegin()->first; }
  std::size_t eventCount() const;

 private:
  std::map<std::uint64_t, std::vector<InputEvent>> events_;
};

}  // namespace engine
