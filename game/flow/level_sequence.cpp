/*
 * Picks the level for a level number. `FileFor` asks in a fixed order: the pinned name, then the
 * list through `IndexFor`, then the generator, which is reached only when there are files and
 * `repeatFrom` is 0.
 */
#include "game/flow/level_sequence.h"

#include "game/level/level_generator.h"

namespace Game::Scripts::Flow {

namespace {
std::string& pinned() {
  static std::string name;
  return name;
}
}  // namespace

void LevelSequence::Pin(std::string name) { pinned() = std::move(name); }
const std::string& LevelSequence::Pinned() { return pinned(); }

int LevelSequence::IndexFor(int levelNumber) const {
  const int count = static_cast<int>(files.size());
  if (count == 0) return -1;
  const int n = levelNumber < 1 ? 1 : levelNumber;
  if (n <= count) return n - 1;
  if (repeatFrom == 0) return -1;
  const int first = (repeatFrom >= 1 && repeatFrom <= count) ? repeatFrom - 1 : 0;
  // `first` is at most count - 1, so `cycle` is at least 1 and the modulo never divides by zero.
  // With 5 files and `repeatFrom` 3, number 6 gives 2 + 3 % 3 = index 2.
  const int cycle = count - first;
  // Numbers past the end continue the cycle where the list's last file left it.
  return first + (n - 1 - first) % cycle;
}

std::string LevelSequence::FileFor(int levelNumber) const {
  if (!pinned().empty()) return pinned();
  const int index = IndexFor(levelNumber);
  if (index >= 0) return files[static_cast<std::size_t>(index)];
  if (files.empty() || repeatFrom != 0) return std::string();
  return Game::Scripts::Level::generatedLevelName(levelNumber < 1 ? 1 : levelNumber, seed);
}

std::optional<int> LevelFromSceneData(const std::any& data) {
  if (const int* n = std::any_cast<int>(&data)) return *n;
  return std::nullopt;
}

}  // namespace Game::Scripts::Flow
