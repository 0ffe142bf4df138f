// The install-attribution service: a configuration, a start, events identified by tokens that
// the service issues, and the device's advertising identifier delivered through a callback.
//
// Every call is traced as a `call` line (svc "attribution"), the configuration's and the
// event's setters included, so a run shows the order in which the game set the service up;
// what the service calls back (the attribution, the advertising id) is traced as a `callback`
// line. The implementation in use is process-wide: the local one by default, which keeps what
// it receives in the data folder ("services/attribution.jsonl"):
//   {"frame":..,"time":..,"call":"start","app_token":"...","environment":"production",...}
//   {"frame":..,"time":..,"call":"trackEvent","token":"c8yd1s"}
// The local service delivers its callbacks on the main thread at the next frame: the
// advertising id from the services settings ("advertising_id", settings.h), and once after the
// first start an organic attribution. Events tracked before a start are dropped, as the service
// does. No failures reach the caller. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::services::attribution {

enum class LogLevel : int { Verbose = 1, Debug = 2, Info = 3, Warn = 4, Error = 5, Assert = 6, Suppress = 7 };
enum class Environment : int { Production = 0, Sandbox = 1 };
std::string_view logLevelName(LogLevel level);
std::string_view environmentName(Environment environment);

// The install's attribution as the service reports it.
struct Attribution {
  std::string trackerName;
  std::string network;
  std::string campaign;
};

using AttributionChanged = std::function<void(const Attribution&)>;
using AdvertisingIdCallback = std::function<void(const std::string&)>;

class AttributionConfig {
 public:
  AttributionConfig(std::string appToken, Environment environment, bool allowSuppressLogLevel);

  void setLogLevel(LogLevel level);
  void setSendInBackground(bool enabled);
  void setEventBufferingEnabled(bool enabled);
  void setLaunchDeferredDeeplink(bool enabled);
  void setAttributionChangedDelegate(AttributionChanged delegate);

  const std::string& appToken() const { return appToken_; }
  Environment environment() const { return environment_; }
  bool allowSuppressLogLevel() const { return allowSuppressLogLevel_; }
  LogLevel logLevel() const { return logLevel_; }
  bool sendInBackground() const { return sendInBackground_; }
  bool eventBufferingEnabled() const { return eventBuffering_; }
  bool launchDeferredDeeplink() const { return launchDeferredDeeplink_; }
  const AttributionChanged& attributionChanged() const { return attributionChanged_; }

 private:
  std::string appToken_;
  Environment environment_;
  bool allowSuppressLogLevel_;
  LogLevel logLevel_ = LogLevel::Info;
  bool sendInBackground_ = false;
  bool eventBuffering_ = false;
  bool launchDeferredDeeplink_ = true;
  AttributionChanged attributionChanged_;
};

class AttributionEvent {
 public:
  // An event with the token; no purchase receipt.
  explicit AttributionEvent(std::string token);
  void addCallbackParameter(const std::string& name, const std::string& value);

  const std::string& token() const { return token_; }
  const std::vector<std::pair<std::string, std::string>>& callbackParameters() const { return callbackParameters_; }

 private:
  std::string token_;
  std::vector<std::pair<std::string, std::string>> callbackParameters_;
};

class AttributionService {
 public:
  virtual ~AttributionService() = default;

  void start(const AttributionConfig& config);
  void trackEvent(const AttributionEvent& event);
  // Reads the device's advertising identifier and hands it to `callback` (an empty text when
  // the device gives none).
  void getAdvertisingId(AdvertisingIdCallback callback);

 protected:
  virtual void doStart(const AttributionConfig& config) = 0;
  virtual void doTrackEvent(const AttributionEvent& event) = 0;
  virtual void doGetAdvertisingId(AdvertisingIdCallback callback) = 0;
};

class LocalAttribution final : public AttributionService {
 public:
  bool started() const { return started_; }

 protected:
  void doStart(const AttributionConfig& config) override;
  void doTrackEvent(const AttributionEvent& event) override;
  void doGetAdvertisingId(AdvertisingIdCallback callback) override;

 private:
  bool started_ = false;
};

// The service in use; a LocalAttribution until setService installs another.
AttributionService& service();
// Installs a service (null: a fresh local one) and returns the previous one.
std::unique_ptr<AttributionService> setService(std::unique_ptr<AttributionService> next);

}  // namespace engine::services::attribution
