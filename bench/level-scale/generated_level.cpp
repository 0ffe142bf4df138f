/*
 * Derives each item from its index and the level's item count alone, so equal arguments give the
 * same item to whichever program asks. generateLevel writes those items out as JSON text and
 * tallies them by kind, while parseItemCounts separately turns a comma-separated list into counts.
 */
#include "generated_level.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

namespace bench {

GeneratedItem generatedItem(int i, int items) {
  // The product is taken in 64 bits so that it cannot overflow before being cut to 32. For i = 0,
  // u is 2654435761, which gives lane 3, x = 1.5 and an enemy numbered 10.
  const std::uint32_t u = static_cast<std::uint32_t>((static_cast<std::uint64_t>(i) + 1) * 2654435761ull);
  GeneratedItem item;
  item.kind = i % 4;
  const int lane = static_cast<int>((u >> 16) % 5);
  item.x = (lane - 2) * 1.5;
  item.z = 10.0 + 490.0 * (i + 0.5) / items;
  item.number = item.kind == 0 ? 1u + ((u >> 8) % 40u) : 0u;
  return item;
}

GeneratedLevel generateLevel(int items) {
  static const char* const kKinds[] = {"enemy", "glove", "coin", "saw"};
  GeneratedLevel level;
  level.json = "{\"name\": \"Scale " + std::to_string(items) +
               "\", \"trackLength\": 500, \"playerNumber\": 10, \"bossNumber\": 1000000, \"items\": [\n";
  char line[160];
  for (int i = 0; i < items; ++i) {
    const GeneratedItem item = generatedItem(i, items);
    if (item.kind == 0) {
      std::snprintf(line, sizeof line, "{\"kind\": \"enemy\", \"x\": %.17g, \"z\": %.17g, \"number\": %u}", item.x,
                    item.z, item.number);
      ++level.enemies;
    } else {
      std::snprintf(line, sizeof line, "{\"kind\": \"%s\", \"x\": %.17g, \"z\": %.17g}", kKinds[item.kind], item.x,
                    item.z);
      (item.kind == 1 ? level.gloves : item.kind == 2 ? level.coins : level.saws)++;
    }
    level.json += line;
    level.json += i + 1 < items ? ",\n" : "\n";
  }
  level.json += "]}\n";
  return level;
}

bool parseItemCounts(const std::string& text, int most, std::vector<int>* out) {
  out->clear();
  std::size_t start = 0;
  // With <=, a trailing comma yields one more, empty part, so "100," is refused, as is an empty
  // text.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string part = text.substr(start, comma - start);
    char* end = nullptr;
    const long v = std::strtol(part.c_str(), &end, 10);
    // On false, out keeps the entries accepted before the bad one.
    if (part.empty() || *end != '\0' || v < 1 || v > most) return false;
    out->push_back(static_cast<int>(v));
    start = comma + 1;
  }
  return !out->empty();
}

}  // namespace bench
