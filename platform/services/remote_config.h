// The remote-configuration service: values that can change without a new build, with defaults
// that the game hands over first.
//
// Protocol: SetDefaultsAsync(defaults) gives the service a key -> value map; FetchAndActivateAsync()
// fetches the current remote values and makes them the active ones; GetValue(key) answers the
// active remote value of the key, else its default, else the empty static value. Both
// asynchronous calls return a Task (dependency_check.h) whose continuation runs once when the
// work is done: natively on a worker thread of the Executor (executor.h), so a continuation
// may only set atomics or post to the main thread.
//
// Values are texts, converted on reading as the service does it (config_value.h): a default of
// 45.0 is kept as "45", a remote `true` as "true".
//
// The local service serves the values of a JSON file of key -> value (`--remote-config FILE`,
// or "remote_config_file" of the services settings): texts, numbers and booleans, null for "no
// remote value". A fetch fails when the device has no internet connection, or when the file
// cannot be read or is not a JSON object (the reason is logged as a warning); then nothing
// changes. With no file the fetch succeeds with no values. A fetch reports whether it activated
// values different from the active ones. Nothing is cached between runs.
//
// Trace (svc "remote_config"): each call as a `call` line on the main thread; each completion
// as the same function's line with a "result" ({"activated":..} or {"error":..} for a fetch),
// posted to the main thread before the continuation runs. GetValue's line carries the value
// and its source as the result.
//
// Calls are made on the main thread; the service's state is locked, so completions on workers
// and reads on the main thread never race.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/services/config_value.h"
#include "platform/services/dependency_check.h"

namespace engine::services::remote_config {

struct FetchResult {
  bool succeeded = false;
  bool activated = false;  // values different from the active ones were activated
  std::string error;       // why a fetch failed
};

class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;

  // `defaults` is a JSON object of key -> text, number or boolean, in the order of the map.
  Task<bool> SetDefaultsAsync(const nlohmann::ordered_json& defaults);
  Task<FetchResult> FetchAndActivateAsync();
  ConfigValue GetValue(const std::string& key);

 protected:
  virtual Task<bool> doSetDefaults(std::map<std::string, std::string> defaults) = 0;
  virtual Task<FetchResult> doFetchAndActivate() = 0;
  virtual ConfigValue doGetValue(const std::string& key) = 0;
};

class LocalRemoteConfig final : public RemoteConfig {
 public:
  // Serves the file's values; empty: no remote values.
  explicit LocalRemoteConfig(std::string valuesFile);

 protected:
  Task<bool> doSetDefaults(std::map<std::string, std::string> defaults) override;
  Task<FetchResult> doFetchAndActivate() override;
  ConfigValue doGetValue(const std::string& key) override;

 private:
  struct Store {
    std::mutex mutex;
    std::map<std::string, std::string> defaults;
    std::map<std::string, std::string> active;
  };
  std::string valuesFile_;
  std::shared_ptr<Store> store_ = std::make_shared<Store>();
};

// Reads a values file's JSON object as texts (null values are left out). False, with the key or
// the reason, for anything else.
[[nodiscard]] bool parseValues(const std::string& text, std::map<std::string, std::string>* out, std::string* error);

// The service in use; made on first use as a LocalRemoteConfig serving the services settings'
// "remote_config_file", until setService installs another.
RemoteConfig& service();
// Installs a service (null: forget it, so the next use makes a fresh local one) and returns the
// previous one.
std::unique_ptr<RemoteConfig> setService(std::unique_ptr<RemoteConfig> next);

}  // namespace engine::services::remote_config
