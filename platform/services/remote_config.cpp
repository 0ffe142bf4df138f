/*
 * Answers configuration lookups by key from two maps of texts, the fetched values first and the
 * defaults second. The public calls write a trace line and hand the work to the do... methods of
 * the installed service. In the local service, setting defaults and fetching only queue work on
 * the executor and return an unfinished task, so a GetValue made before the next waitIdle still
 * sees the old maps. Both threads reach the maps under the store's mutex, and the worker posts its
 * result lines back to the main thread.
 */
#include "platform/services/remote_config.h"

#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/log/log.h"
#include "platform/services/call_trace.h"
#include "platform/services/executor.h"
#include "platform/services/number_text.h"
#include "platform/services/settings.h"
#include "platform/storage/text_file.h"

namespace engine::services::remote_config {

namespace {

constexpr std::string_view kSvc = "remote_config";

std::unique_ptr<RemoteConfig>& installed() {
  static std::unique_ptr<RemoteConfig> s;
  return s;
}

// A JSON value as the service keeps it: a text. False for a value that has no text form here.
bool valueText(const nlohmann::json& v, std::string* out) {
  // Integers are printed as integers, signed and unsigned apart, because a double would lose
  // digits beyond 2^53. A float takes its shortest text, so 45.0 becomes "45".
  if (v.is_string()) {
    *out = v.get<std::string>();
  } else if (v.is_boolean()) {
    *out = v.get<bool>() ? "true" : "false";
  } else if (v.is_number_integer()) {
    *out = v.is_number_unsigned() ? std::to_string(v.get<std::uint64_t>()) : std::to_string(v.get<std::int64_t>());
  } else if (v.is_number_float()) {
    *out = shortestText(v.get<double>());
  } else {
    return false;
  }
  return true;
}

TraceFields fetchResultJson(const FetchResult& r) {
  if (!r.succeeded) return TraceFields::object({{"error", r.error}});
  return TraceFields::object({{"activated", r.activated}});
}

}  // namespace

// The values gather in a local map, so `out` changes only when the whole text is good:
// {"a":1,"b":null} gives just a -> "1", while {"a":1,"b":[]} is refused with an error naming "b".
bool parseValues(const std::string& text, std::map<std::string, std::string>* out, std::string* error) {
  nlohmann::json root;
  if (!parseJsonText(text, &root, error)) return false;
  if (!root.is_object()) return (*error = "expected a JSON object of key -> value", false);
  std::map<std::string, std::string> values;
  for (auto it = root.begin(); it != root.end(); ++it) {
    // A null counts as an absent key, so a lookup falls through to the default; valueText would
    // refuse it and fail the whole file.
    if (it.value().is_null()) continue;
    std::string t;
    if (!valueText(it.value(), &t)) return (*error = "\"" + it.key() + "\": expected a text, a number or true/false", false);
    values[it.key()] = std::move(t);
  }
  *out = std::move(values);
  return true;
}

// ---------------------------------------------------------------- the traced interface

Task<bool> RemoteConfig::SetDefaultsAsync(const nlohmann::ordered_json& defaults) {
  traceCall(kSvc, "SetDefaultsAsync", TraceFields::array({defaults}));
  std::map<std::string, std::string> texts;
  if (defaults.is_object())
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
      // Unlike in parseValues, a value without a text form drops only its own key. Defaults that
      // are not an object give an empty map.
      std::string t;
      if (valueText(it.value(), &t)) texts[it.key()] = std::move(t);
    }
  return doSetDefaults(std::move(texts));
}

Task<FetchResult> RemoteConfig::FetchAndActivateAsync() {
  traceCall(kSvc, "FetchAndActivateAsync");
  return doFetchAndActivate();
}

ConfigValue RemoteConfig::GetValue(const std::string& key) {
  ConfigValue value = doGetValue(key);
  traceCallResult(kSvc, "GetValue", TraceFields::array({key}),
                  TraceFields::object({{"value", value.StringValue()}, {"source", valueSourceName(value.Source())}}));
  return value;
}

// ---------------------------------------------------------------- the local service

LocalRemoteConfig::LocalRemoteConfig(std::string valuesFile) : valuesFile_(std::move(valuesFile)) {}

Task<bool> LocalRemoteConfig::doSetDefaults(std::map<std::string, std::string> defaults) {
  Task<bool> task;
  Engine* engine = Engine::current();
  // The work carries copies of what it needs instead of `this`. The task copy shares its state
  // with the returned one, and the new map replaces the old defaults whole, without merging.
  Executor::global().run([task, store = store_, defaults = std::move(defaults), engine]() mutable {
    {
      std::lock_guard<std::mutex> hold(store->mutex);
      store->defaults = std::move(defaults);
    }
    // Posted before Complete, which runs an attached continuation right here on the worker.
    postToEngine(engine, [] { traceCallResult(kSvc, "SetDefaultsAsync", TraceFields::array(), true); });
    task.Complete(true);
  });
  return task;
}

Task<FetchResult> LocalRemoteConfig::doFetchAndActivate() {
  Task<FetchResult> task;
  Engine* engine = Engine::current();
  // The request leaves from the main thread: the reachability is the device's answer now.
  bool online = device::internetReachability() != device::Reachability::NotReachable;
  Executor::global().run([task, store = store_, file = valuesFile_, online, engine]() mutable {
    FetchResult result;
    std::map<std::string, std::string> fetched;
    std::string error;
    // The failing branches leave the active map alone, so values fetched earlier stay in force.
    if (!online) {
      result.error = "no internet connection";
    } else if (file.empty()) {
      result.succeeded = true;  // the service holds no values for this app
    } else if (std::string text; !readTextFileExactPath(file, &text, &error, kMaxFileBytes)) {
      result.error = "cannot read the remote configuration values: " + error;
    } else if (!parseValues(text, &fetched, &error)) {
      result.error = "the remote configuration values '" + file + "': " + error;
    } else {
      std::lock_guard<std::mutex> hold(store->mutex);
      result.succeeded = true;
      // Compared before the move below empties `fetched`. Texts are compared, so a file changed
      // from 45 to "45" activates nothing new.
      result.activated = fetched != store->active;
      store->active = std::move(fetched);
    }
    postToEngine(engine, [result, online] {
      // No connection is the ordinary failure of a phone; a broken values file is a mistake to see.
      if (!result.succeeded && online) log::warning(result.error);
      traceCallResult(kSvc, "FetchAndActivateAsync", TraceFields::array(), fetchResultJson(result));
    });
    task.Complete(result);
  });
  return task;
}

ConfigValue LocalRemoteConfig::doGetValue(const std::string& key) {
  std::lock_guard<std::mutex> hold(store_->mutex);
  // A key fetched with an empty text still counts as Remote and hides its default.
  if (auto it = store_->active.find(key); it != store_->active.end()) return {it->second, ValueSource::Remote};
  if (auto it = store_->defaults.find(key); it != store_->defaults.end()) return {it->second, ValueSource::Default};
  return {};
}

RemoteConfig& service() {
  auto& s = installed();
  // The settings are read only when a local service is made, so a later change of the file name
  // does not reach an existing one.
  if (!s) s = std::make_unique<LocalRemoteConfig>(settings().remote_config_file);
  return *s;
}

std::unique_ptr<RemoteConfig> setService(std::unique_ptr<RemoteConfig> next) {
  // A null `next` leaves the slot empty, and the following service() call fills it. The result is
  // null when no service had been made yet.
  std::unique_ptr<RemoteConfig> previous = std::move(installed());
  installed() = std::move(next);
  return previous;
}

}  // namespace engine::services::remote_config
