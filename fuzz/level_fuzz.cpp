// The level reader: either an error naming the file, or a level the rules can play: finite
// floats, a track above 0, and every character's number from 1 to the documented maximum.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "game/level/level_layout.h"

namespace level = Game::Scripts::Level;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  level::LevelData out;
  std::string error;
  if (!level::parseLevel(fuzz::text(data, size), "levels/fuzz.json", &out, &error)) {
    FUZZ_CHECK(error.rfind("levels/fuzz.json: ", 0) == 0);
    return 0;
  }
  auto playable = [](int n) { return n >= 1 && n <= level::kMaxLevelNumber; };
  FUZZ_CHECK(std::isfinite(out.trackLength) && out.trackLength > 0.f);
  FUZZ_CHECK(playable(out.bossNumber));
  FUZZ_CHECK(!out.hasPlayerNumber || playable(out.playerNumber));
  for (const level::LevelItem& item : out.items) {
    FUZZ_CHECK(std::isfinite(item.x) && std::isfinite(item.z) && std::isfinite(item.reach) &&
               std::isfinite(item.omega) && std::isfinite(item.speed));
    FUZZ_CHECK(item.kind != level::LevelItem::Kind::Enemy || playable(item.number));
  }
  return 0;
}
