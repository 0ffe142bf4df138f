// The settings of the local outside services and the device facts they stand in for.
//
// One JSON file, given to the program with `--services FILE`, sets how the local services answer:
// the outcome of the dependency check, the advertising id, the internet reachability, the
// Android API level and installed apps, the ad network's fill and timings, and the remote
// configuration's values file. Every key is optional; docs/services-settings.md lists them.
// Unknown keys are refused, so that a misspelt key is not silently ignored.
//
// Lifecycle: the front-end loads the file before the boot scene and installs it with
// setSettings(); until then settings() answers the defaults. Loading never changes the settings
// in use: a bad file returns false with an error naming the file and the key, and nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/device/device.h"
namespace engine::services {

struct Settings {
  std::string dependency_check = "available";  // or a failure status (dependency_check.h)
  std::string advertising_id = "00000000-0000-0000-0000-000000000000";
  std::string reachability = "local";  // "none", "carrier" or "local"
  int android_api_level = 33;
  std::vector<std::string> installed_apps;
  // The simulated ad network's fill, latency and failures; checked when the file is read
  // (ad_network_settings.h).
  nlohmann::json ads = nlohmann::json::object();
  // The remote configuration's values (JSON); relative paths are taken from the settings file's
  // folder when loaded from a file. Empty: no remote values, the compiled-in defaults serve.
  std::string remote_config_file;
};

// The services' files (settings, remote values) hold a few keys; a file beyond this is refused
// unread, as is anything that is not a regular file.
constexpr std::uint64_t kMaxFileBytes = 1024 * 1024;

// Parses the JSON of a services file; on a syntax error, "not valid JSON: " and the parser's
// account with the line and column, as the content readers give it.
[[nodiscard]] bool parseJsonText(const std::string& text, nlohmann::json* out, std::string* error);

[[nodiscard]] bool parseSettings(const std::string& text, const std::string& source, Settings* out, std::string* error);
[[nodiscard]] bool loadSettings(const std::string& path, Settings* out, std::string* error);

// The settings in use by the process. Set and read on the main thread; outside-service work
// that runs elsewhere takes the values it needs when it starts.
const Settings& settings();
void setSettings(Settings settings);

// The device facts that the settings give, for engine::device::DesktopDevice.
device::DeviceSettings deviceSettings(const Settings& settings);

}  // namespace engine::services
