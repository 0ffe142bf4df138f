// A generated level of any number of items, to measure the draw of a long, crowded track.
//
// Items i = 0..N-1: u = uint32((i + 1) * 2654435761); kind i mod 4 (enemy, glove, coin, saw);
// lane (u >> 16) mod 5 at x = (lane - 2) * 1.5; z = 10 + 490 * (i + 0.5) / N; an enemy's number
// 1 + ((u >> 8) mod 40). Track 500 long, the player starting at 10, a boss out of reach.
#pragma once

#include <string>

namespace bench {

// The level file's text (content/levels/README.md's format).
[[nodiscard]] std::string scaleLevelJson(int items);

}  // namespace bench
