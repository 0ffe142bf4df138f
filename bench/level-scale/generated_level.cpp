#include "generated_level.h"

#include <cstdint>
#include <cstdio>

namespace bench {

GeneratedLevel generateLevel(int items) {
  static const char* const kKinds[] = {"enemy", "glove", "coin", "saw"};
  GeneratedLevel level;
  level.json = "{\"name\": \"Scale " + std::to_string(items) +
               "\", \"trackLength\": 500, \"playerNumber\": 10, \"bossNumber\": 1000000, \"items\": [\n";
  char line[160];
  for (int i = 0; i < items; ++i) {
    const std::uint32_t u = static_cast<std::uint32_t>((static_cast<std::uint64_t>(i) + 1) * 2654435761ull);
    const int kind = i % 4;
    const int lane = static_cast<int>((u >> 16) % 5);
    const double x = (lane - 2) * 1.5;
    const double z = 10.0 + 490.0 * (i + 0.5) / items;
    if (kind == 0) {
      std::snprintf(line, sizeof line, "{\"kind\": \"enemy\", \"x\": %.17g, \"z\": %.17g, \"number\": %u}", x, z,
                    1u + ((u >> 8) % 40u));
      ++level.enemies;
    } else {
      std::snprintf(line, sizeof line, "{\"kind\": \"%s\", \"x\": %.17g, \"z\": %.17g}", kKinds[kind], x, z);
      (kind == 1 ? level.gloves : kind == 2 ? level.coins : level.saws)++;
    }
    level.json += line;
    level.json += i + 1 < items ? ",\n" : "\n";
  }
  level.json += "]}\n";
  return level;
}

}  // namespace bench
