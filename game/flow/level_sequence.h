// Which level a level number plays, and which level number a scene open asks for.
//
// Level numbers start at 1 and have no end; the authored files are a finite list. Numbers
// 1..N play the N files in order. After the last, with `repeatFrom` 0, the generator's levels
// follow without end ("generated:N", level_generator.h, with the flow's seed); with
// `repeatFrom` from 1 to N, the files from there on come round again and again. The number
// shown to the player is always the level number.
#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Game::Scripts::Flow {

struct LevelSequence {
  std::vector<std::string> files;
  int repeatFrom = 1;  // 1-based index into `files` of the first file of the repeating part; 0: generate
  std::uint32_t seed = 1;  // the generator's seed

  // The 0-based index into `files` for a level number (numbers below 1 count as 1), or -1
  // when the number plays a generated level or there are no files. A `repeatFrom` outside
  // 0..N repeats the whole list.
  int IndexFor(int levelNumber) const;
  // The level's name for the track's layout (level_source.h), or "" when there is none.
  std::string FileFor(int levelNumber) const;

  // A level that every number plays in this process, whatever the list says ("" to unpin):
  // how a tool plays one given level through the whole game.
  static void Pin(std::string name);
  static const std::string& Pinned();
};

// The level number carried as the data of a scene request (an int), if any.
std::optional<int> LevelFromSceneData(const std::any& data);

}  // namespace Game::Scripts::Flow
