// The settings the game reads from outside: the services settings file, the remote
// configuration's values file (with every conversion the game asks of a value) and the game's
// settings file. Each either reads or fails with a message; numbers come out finite.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "framework/data/game_settings.h"
#include "fuzz/fuzz_support.h"
#include "platform/services/config_value.h"
#include "platform/services/remote_config.h"
#include "platform/services/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = fuzz::text(data, size);
  std::string error;

  engine::services::Settings settings;
  if (!engine::services::parseSettings(input, "services.json", &settings, &error)) FUZZ_CHECK(!error.empty());
  else FUZZ_CHECK(settings.android_api_level >= 1 && settings.android_api_level <= 1000);

  error.clear();
  std::map<std::string, std::string> values;
  if (engine::services::remote_config::parseValues(input, &values, &error)) {
    for (const auto& [key, text] : values) {
      const engine::services::remote_config::ConfigValue value(text, engine::services::remote_config::ValueSource::Remote);
      FUZZ_CHECK(std::isfinite(value.DoubleValue()));
      (void)value.LongValue();
      (void)value.BooleanValue();
    }
  } else {
    FUZZ_CHECK(!error.empty());
  }

  error.clear();
  Plumvane::GameSettings game;
  if (!Plumvane::parseGameSettings(input, "settings/game.json", &game, &error)) FUZZ_CHECK(!error.empty());

  // The same bytes as the files the program is handed: the services settings and the game's
  // settings file are read only from a regular file within the cap, and answer as their text
  // parses; a pipe, a device or a file beyond the cap is refused, naming the file.
  const std::string path = fuzz::scratchFolder() + "/settings.json";
  const fuzz::Placed placed = fuzz::placeFile(path, input, engine::services::kMaxFileBytes + 1);
  engine::services::Settings loaded;
  error.clear();
  const bool servicesRead = engine::services::loadSettings(path, &loaded, &error);
  FUZZ_CHECK(servicesRead || error.find(path) != std::string::npos);
  Plumvane::GameSettings gameLoaded;
  std::string gameError;
  const bool gameRead = Plumvane::loadGameSettingsFile(path, &gameLoaded, &gameError);
  FUZZ_CHECK(gameRead || gameError.find(path) != std::string::npos);
  if (placed != fuzz::Placed::Text) FUZZ_CHECK(!servicesRead && !gameRead);
  return 0;
}
