// Where a level's text comes from, by the name the game gives the level.
//
//   "generated:N" / "generated:N:S"  the generated level N with seed S, as the game plays it
//                                    (game/bot/generated_level.h);
//   a name given text with ProvideLevelText  that text (a file named on the command line, which
//                                    is the user's own path and is read as given by the caller);
//   anything else                    a file of the content folder ("levels/level03.json").
#pragma once

#include <string>

namespace Game::Scripts::Level {

[[nodiscard]] bool ReadLevelText(const std::string& name, std::string* text, std::string* error);

// Text that ReadLevelText returns for `name` from now on; an empty name clears them all.
void ProvideLevelText(const std::string& name, std::string text);

}  // namespace Game::Scripts::Level
