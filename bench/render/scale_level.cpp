/*
 * Builds the level text item by item, with each item computed from its index alone, so the same
 * count gives the same level again.
 */
#include "bench/render/scale_level.h"

#include <cstdint>
#include <cstdio>

namespace bench {

std::string scaleLevelJson(int items) {
  static const char* const kKinds[4] = {"enemy", "glove", "coin", "saw"};
  std::string out = "{\n  \"name\": \"Scale " + std::to_string(items) +
                    "\",\n  \"trackLength\": 500,\n  \"playerNumber\": 10,\n  \"bossNumber\": 1000000,\n  \"items\": [\n";
  char line[160];
  for (int i = 0; i < items; ++i) {
    // For i = 0, u is 2654435761: u >> 16 is 40503, giving lane 3 and x 1.5, and (u >> 8) % 40 is
    // 9, giving number 10.
    const auto u = static_cast<std::uint32_t>(static_cast<std::uint64_t>(i + 1) * 2654435761ull);
    const int kind = i % 4;
    const int lane = static_cast<int>((u >> 16) % 5);
    const double x = (lane - 2) * 1.5;
    // The half step centres each item in its share of the track: a single item lands at 255.
    const double z = 10.0 + 490.0 * (i + 0.5) / items;
    int n = 0;
    if (kind == 0)
      n = std::snprintf(line, sizeof line, "    {\"kind\": \"%s\", \"z\": %.6f, \"x\": %.1f, \"number\": %u}", kKinds[kind], z, x,
                        1u + ((u >> 8) % 40u));
    else
      n = std::snprintf(line, sizeof line, "    {\"kind\": \"%s\", \"z\": %.6f, \"x\": %.1f}", kKinds[kind], z, x);
    out.append(line, static_cast<std::size_t>(n));
    out += i + 1 < items ? ",\n" : "\n";
  }
  out += "  ]\n}\n";
  return out;
}

}  // namespace bench
