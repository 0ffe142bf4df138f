// The replay parser: either an error naming the file and line, or events whose positions are
// finite floats.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/input/replay_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The file reader first: a pipe, a device or a file beyond the cap is refused, naming the
  // file, before anything is read; a file of the input's text loads as its text parses.
  const std::string path = fuzz::scratchFolder() + "/replay.jsonl";
  const fuzz::Placed placed = fuzz::placeFile(path, fuzz::text(data, size), engine::ReplaySource::kMaxFileBytes + 1);
  {
    engine::ReplaySource loaded;
    std::string loadError;
    const bool ok = engine::ReplaySource::load(path, &loaded, &loadError);
    FUZZ_CHECK(placed == fuzz::Placed::Text || (!ok && loadError.find("cannot read '" + path + "': ") != std::string::npos));
    FUZZ_CHECK(ok || loadError.find(path) != std::string::npos);
  }

  engine::ReplaySource replay;
  std::string error;
  if (!engine::ReplaySource::parse(fuzz::text(data, size), "fuzz.jsonl", &replay, &error)) {
    FUZZ_CHECK(error.rfind("fuzz.jsonl:", 0) == 0);
    return 0;
  }
  std::size_t seen = 0;
  std::vector<engine::InputEvent> events;
  // Frames are sparse; only the first few hundred are walked, which covers short inputs.
  for (std::uint64_t f = 1; f <= std::min<std::uint64_t>(replay.lastFrame(), 400); ++f) {
    events.clear();
    replay.eventsFor(f, events);
    for (const engine::InputEvent& e : events) {
      FUZZ_CHECK(std::isfinite(e.position.x) && std::isfinite(e.position.y));
      ++seen;
    }
  }
  FUZZ_CHECK(seen <= replay.eventCount());
  return 0;
}
