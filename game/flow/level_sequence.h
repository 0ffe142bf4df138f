// Which level file a level number plays, and which level number a scene open asks for.
//
// Level numbers start at 1 and have no end; the authored files are a finite list. Numbers
// 1..N play the N files in order; after the last, the files from `repeatFrom` on come round
// again and again, with ever higher numbers (so the first, teaching levels are not repeated
// when `repeatFrom` is above 1). The number shown to the player is always the level number.
#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

namespace Game::Scripts::Flow {

struct LevelSequence {
  std::vector<std::string> files;
  int repeatFrom = 1;  // 1-based index into `files` of the first file of the repeating part

  // The 0-based index into `files` for a level number (numbers below 1 count as 1), or -1
  // when there are no files. A `repeatFrom` outside 1..N repeats the whole list.
  int IndexFor(int levelNumber) const;
  // The file for a level number, or "" when there are no files.
  std::string FileFor(int levelNumber) const;
};

// The level number carried as the data of a scene request (an int), if any.
std::optional<int> LevelFromSceneData(const std::any& data);

}  // namespace Game::Scripts::Flow
