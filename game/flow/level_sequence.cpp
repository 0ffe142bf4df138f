#include "game/flow/level_sequence.h"

namespace Game::Scripts::Flow {

int LevelSequence::IndexFor(int levelNumber) const {
  const int count = static_cast<int>(files.size());
  if (count == 0) return -1;
  const int n = levelNumber < 1 ? 1 : levelNumber;
  if (n <= count) return n - 1;
  const int first = (repeatFrom >= 1 && repeatFrom <= count) ? repeatFrom - 1 : 0;
  const int cycle = count - first;
  // Numbers past the end continue the cycle where the list's last file left it.
  return first + (n - 1 - first) % cycle;
}

std::string LevelSequence::FileFor(int levelNumber) const {
  const int index = IndexFor(levelNumber);
  return index < 0 ? std::string() : files[static_cast<std::size_t>(index)];
}

std::optional<int> LevelFromSceneData(const std::any& data) {
  if (const int* n = std::any_cast<int>(&data)) return *n;
  return std::nullopt;
}

}  // namespace Game::Scripts::Flow
