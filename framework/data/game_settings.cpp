/*
 * Turns the game's JSON settings into one process-wide record, built at first use and held in a
 * function-local optional. The two loaders differ only in how they get the text; both hand it to
 * the same parser, which writes its output only on success. The environment is applied after the
 * content, so it wins over the file and can also stand in for one that fails to load.
 */
#include "framework/data/game_settings.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/content/content_files.h"
#include "platform/log/log.h"
#include "platform/storage/text_file.h"

namespace Plumvane {

namespace {
std::optional<GameSettings>& installed() {
  static std::optional<GameSettings> settings;
  return settings;
}
}  // namespace

bool parseGameSettings(std::string_view text, const std::string& fileName, GameSettings* out, std::string* error) {
  // With exceptions turned off, bad syntax comes back as a discarded value and is reported like
  // the other failures.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    *error = fileName + ": not a JSON object";
    return false;
  }
  GameSettings settings;
  auto found = j.find("savePassPhrase");
  if (found == j.end()) {
    *error = fileName + ": \"savePassPhrase\" is missing";
    return false;
  }
  // The value itself is never quoted in an error: it is a secret.
  if (!found->is_string() || found->get_ref<const std::string&>().empty()) {
    *error = fileName + ": \"savePassPhrase\" must be a text that is not empty";
    return false;
  }
  settings.savePassPhrase = found->get<std::string>();
  *out = std::move(settings);
  return true;
}

bool loadGameSettingsFile(const std::string& path, GameSettings* out, std::string* error) {
  std::string text;
  if (!engine::readTextFileExactPath(path, &text, error, kMaxGameSettingsFileBytes)) return false;
  return parseGameSettings(text, path, out, error);
}

bool loadGameSettingsFromContent(GameSettings* out, std::string* error) {
  std::string text;
  if (!engine::content::readText(kGameSettingsContentPath, &text, error)) return false;
  return parseGameSettings(text, kGameSettingsContentPath, out, error);
}

bool applySettingsEnvironment(GameSettings* settings) {
  const char* value = std::getenv(kSavePassPhraseVariable);
  if (!value || !*value) return false;
  settings->savePassPhrase = value;
  return true;
}

const GameSettings& gameSettings() {
  std::optional<GameSettings>& settings = installed();
  if (!settings) {
    GameSettings loaded;
    std::string error;
    const bool fromFile = loadGameSettingsFromContent(&loaded, &error);
    const bool fromEnvironment = applySettingsEnvironment(&loaded);
    if (!fromFile && !fromEnvironment)
      engine::log::warning("Game settings: " + error + "; the profile is kept in memory only and the save file is left alone");
    // Stored even when both sources failed, so the warning is logged once and later calls return
    // the empty phrase without reading the content again until a reset.
    settings = std::move(loaded);
  }
  return *settings;
}

void setGameSettings(GameSettings settings) { installed() = std::move(settings); }

// Destroys the stored record, so a reference obtained earlier from gameSettings() must not be used
// afterwards.
void resetGameSettings() { installed().reset(); }

}  // namespace Plumvane
