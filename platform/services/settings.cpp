/*
 * Turns the text of a JSON settings file into a checked Settings value and holds the one in use by
 * the process. loadSettings reads the file and passes its text to parseSettings, which gets a JSON
 * tree from parseJsonText and checks it key by key. Each stage hands its result over only on
 * success. Loading does not install anything: the caller passes the result to setSettings, and
 * settings() answers it from then on.
 */
#include "platform/services/settings.h"


#include "platform/services/ad_network_settings.h"
#include "platform/services/dependency_check.h"
#include "platform/storage/text_file.h"

namespace engine::services {

namespace {

// Built on first use, so settings() answers the defaults until setSettings has run. setSettings
// assigns into this same object, so a reference kept from settings() shows the new values
// afterwards.
Settings& current() {
  static Settings s;
  return s;
}

// Returns false so that a caller can report and leave in one statement; a null error just drops
// the text.
bool fail(std::string* error, const std::string& source, const std::string& key, const std::string& what) {
  if (error) *error = source + ": \"" + key + "\": " + what;
  return false;
}

bool readText(const nlohmann::json& j, const char* key, std::string* out, const std::string& source, std::string* error) {
  if (!j.is_string()) return fail(error, source, key, "expected a text");
  *out = j.get<std::string>();
  return true;
}

// Keeps the trailing slash, so a file name can be appended directly. A path without a slash gives
// an empty text.
std::string folderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool parseJsonText(const std::string& text, nlohmann::json* out, std::string* error) {
  // A syntax error throws before the assignment, so *out keeps its old value.
  try {
    *out = nlohmann::json::parse(text);
    return true;
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = std::string("not valid JSON: ") + e.what();
    return false;
  }
}

bool parseSettings(const std::string& text, const std::string& source, Settings* out, std::string* error) {
  nlohmann::json root;
  if (std::string why; !parseJsonText(text, &root, &why)) {
    if (error) *error = source + ": " + why;
    return false;
  }
  if (!root.is_object()) {
    if (error) *error = source + ": expected a JSON object of settings";
    return false;
  }
  Settings s;
  // nlohmann::json keeps object keys sorted, so of several bad keys the first in sorted order is
  // reported, not the first in the file.
  for (auto it = root.begin(); it != root.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = it.value();
    if (key == "dependency_check") {
      if (!readText(v, "dependency_check", &s.dependency_check, source, error)) return false;
      DependencyStatus status;
      if (!parseDependencyStatus(s.dependency_check, &status))
        return fail(error, source, key,
                    "expected \"available\" or a failure status: unavailable, disabled, invalid, missing, "
                    "permission_denied, update_required, updating");
    } else if (key == "advertising_id") {
      if (!readText(v, "advertising_id", &s.advertising_id, source, error)) return false;
    } else if (key == "reachability") {
      if (!readText(v, "reachability", &s.reachability, source, error)) return false;
      if (s.reachability != "none" && s.reachability != "carrier" && s.reachability != "local")
        return fail(error, source, key, "expected \"none\", \"carrier\" or \"local\"");
    } else if (key == "android_api_level") {
      // The range is tested on the wide value before it becomes an int: 4294967297 is refused here
      // instead of being narrowed first.
      if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > 1000)
        return fail(error, source, key, "expected a whole number from 1 to 1000");
      s.android_api_level = v.get<int>();
    } else if (key == "installed_apps") {
      if (!v.is_array()) return fail(error, source, key, "expected a list of package names");
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_string()) return fail(error, source, key, "item " + std::to_string(i) + " is not a text");
        s.installed_apps.push_back(v[i].get<std::string>());
      }
    } else if (key == "ads") {
      // Parsed only as a check: the typed result is dropped and the JSON itself is stored.
      ads::AdNetworkSettings checked;
      std::string why;
      if (!ads::parseAdNetworkSettings(v, &checked, &why)) {
        if (error) *error = source + ": " + why;
        return false;
      }
      s.ads = v;
    } else if (key == "remote_config_file") {
      if (!readText(v, "remote_config_file", &s.remote_config_file, source, error)) return false;
    } else {
      return fail(error, source, key, "not a services setting (see docs/services-settings.md)");
    }
  }
  *out = std::move(s);
  return true;
}

bool loadSettings(const std::string& path, Settings* out, std::string* error) {
  std::string text;
  if (std::string why; !readTextFileExactPath(path, &text, &why, kMaxFileBytes)) {
    if (error) *error = "cannot read the services settings: " + why;
    return false;
  }
  Settings s;
  if (!parseSettings(text, path, &s, error)) return false;
  // Only a loaded file has a folder to start from, so this is not done in parseSettings. With
  // "cfg/s.json", the value "values.json" becomes "cfg/values.json". An empty value must stay
  // empty, since it means no remote values.
  if (!s.remote_config_file.empty() && s.remote_config_file.front() != '/')
    s.remote_config_file = folderOf(path) + s.remote_config_file;
  *out = std::move(s);
  return true;
}

const Settings& settings() { return current(); }

void setSettings(Settings settings) { current() = std::move(settings); }

// Carries over only the reachability. Text other than "none" and "carrier" counts as the local
// network, since setSettings does not check what it installs.
device::DeviceSettings deviceSettings(const Settings& settings) {
  device::DeviceSettings d;
  if (settings.reachability == "none")
    d.reachability = device::Reachability::NotReachable;
  else if (settings.reachability == "carrier")
    d.reachability = device::Reachability::ReachableViaCarrierDataNetwork;
  else
    d.reachability = device::Reachability::ReachableViaLocalAreaNetwork;
  return d;
}

}  // namespace engine::services
