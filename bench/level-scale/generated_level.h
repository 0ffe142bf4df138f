// The generated level of the scale benchmark: N items spread evenly along a 500-unit track.
//
// Item i (0..N-1): u = uint32((i + 1) * 2654435761); kind = i mod 4 (enemy, glove, coin, saw);
// lane = (u >> 16) mod 5, x = (lane - 2) * 1.5; z = 10 + 490 * (i + 0.5) / N; an enemy's number
// is 1 + ((u >> 8) mod 40). The player starts at 10 and the boss, at 1,000,000, is out of reach.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct GeneratedLevel {
  std::string json;  // the level file, in the format of content/levels/README.md
  int enemies = 0, gloves = 0, coins = 0, saws = 0;
};

// Item i of a level of `items` by the formulas above; kind 0..3 as listed.
struct GeneratedItem {
  int kind = 0;
  double x = 0, z = 0;
  unsigned number = 0;  // enemies only
};
GeneratedItem generatedItem(int i, int items);

GeneratedLevel generateLevel(int items);

// Parses the benchmarks' "--items" list ("100,1000"): false unless every entry is a whole
// number from 1 to `most`.
bool parseItemCounts(const std::string& text, int most, std::vector<int>* out);

}  // namespace bench
