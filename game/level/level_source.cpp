/*
 * Finds a level's text by name in a fixed order: text handed in with ProvideLevelText, then the
 * level generator, then the content files.
 */
#include "game/level/level_source.h"

#include <map>

#include "game/bot/generated_level.h"
#include "game/level/level_generator.h"
#include "platform/content/content_files.h"

namespace Game::Scripts::Level {

namespace {
std::map<std::string, std::string>& provided() {
  static std::map<std::string, std::string> texts;
  return texts;
}
}  // namespace

bool ReadLevelText(const std::string& name, std::string* text, std::string* error) {
  // Provided text wins even over a valid "generated:" name.
  if (auto it = provided().find(name); it != provided().end()) {
    *text = it->second;
    return true;
  }
  int level = 0;
  std::uint32_t seed = 1;
  if (parseGeneratedName(name, &level, &seed)) {
    *text = Game::Bot::chooseGeneratedLevel(level, seed);
    return true;
  }
  // Only a malformed generated name gets here; stopping now keeps it from being looked up as a
  // content file.
  if (name.rfind("generated:", 0) == 0) {
    *error = name + ": not a generated level (generated:N or generated:N:SEED, N from 1 to 1000000)";
    return false;
  }
  return engine::content::readText(name, text, error);
}

void ProvideLevelText(const std::string& name, std::string text) {
  if (name.empty()) {
    provided().clear();
    return;
  }
  provided()[name] = std::move(text);
}

}  // namespace Game::Scripts::Level
