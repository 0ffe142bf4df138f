// Where a damaged file is kept before the game replaces it: the save file and the preferences
// follow the same rule, so a player who finds one kept file knows where to look for the other.
//
// A file is moved aside (renamed, so its bytes stay exactly as they were) to the first free
// name of PATH.bad, PATH.bad.1, ... PATH.bad.9. When all ten are taken, the one written
// longest ago is removed to make room, so the newest damage is always kept.
#pragma once

#include <string>

namespace engine {

inline constexpr const char* kDamagedSuffix = ".bad";
inline constexpr int kKeptDamagedFiles = 10;

// Moves `path` aside. `kept` (may be null) gets the new name; it is left empty when nothing was
// at `path` any more (nothing to keep). False, with the reason naming the file, when it could
// not be kept; the file is then where it was.
[[nodiscard]] bool keepDamagedFile(const std::string& path, std::string* kept, std::string* error);

}  // namespace engine
