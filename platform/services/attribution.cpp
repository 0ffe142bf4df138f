/*
 * Gives attribution calls a traced public face and a local implementation that keeps records. The
 * public service methods write a trace line and then pass control to a virtual do-method, so a
 * service installed through setService is traced without any code of its own. The local
 * implementation turns what it receives into record lines and queues its callbacks for the main
 * thread. Its started flag links the calls: an event is recorded only once a start has been made.
 */
#include "platform/services/attribution.h"

#include "platform/core/engine.h"
#include "platform/services/call_trace.h"
#include "platform/services/record_file.h"
#include "platform/services/settings.h"

namespace engine::services::attribution {

namespace {

constexpr std::string_view kSvc = "attribution";

// The slot is a function-local static, so it exists from its first use whatever the order of
// static initialization. It holds null until service() or setService() fills it.
std::unique_ptr<AttributionService>& installed() {
  static std::unique_ptr<AttributionService> s;
  return s;
}

}  // namespace

std::string_view logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Verbose: return "verbose";
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
    case LogLevel::Assert: return "assert";
    case LogLevel::Suppress: return "suppress";
  }
  // Reached only by a value outside the enumerators, such as 0 or 8 cast to LogLevel.
  return "unknown";
}

std::string_view environmentName(Environment environment) {
  switch (environment) {
    case Environment::Production: return "production";
    case Environment::Sandbox: return "sandbox";
  }
  return "unknown";
}

// ---------------------------------------------------------------- configuration and events

AttributionConfig::AttributionConfig(std::string appToken, Environment environment, bool allowSuppressLogLevel)
    : appToken_(std::move(appToken)), environment_(environment), allowSuppressLogLevel_(allowSuppressLogLevel) {
  // Reads the member appToken_ because the parameter was already moved from in the initializer
  // list.
  traceCall(kSvc, "AttributionConfig",
            TraceFields::array({appToken_, std::string(environmentName(environment)), allowSuppressLogLevel}));
}

void AttributionConfig::setLogLevel(LogLevel level) {
  traceCall(kSvc, "setLogLevel", TraceFields::array({std::string(logLevelName(level))}));
  logLevel_ = level;
}

void AttributionConfig::setSendInBackground(bool enabled) {
  traceCall(kSvc, "setSendInBackground", TraceFields::array({enabled}));
  sendInBackground_ = enabled;
}

void AttributionConfig::setEventBufferingEnabled(bool enabled) {
  traceCall(kSvc, "setEventBufferingEnabled", TraceFields::array({enabled}));
  eventBuffering_ = enabled;
}

void AttributionConfig::setLaunchDeferredDeeplink(bool enabled) {
  traceCall(kSvc, "setLaunchDeferredDeeplink", TraceFields::array({enabled}));
  launchDeferredDeeplink_ = enabled;
}

void AttributionConfig::setAttributionChangedDelegate(AttributionChanged delegate) {
  // A callable has no text form, so the trace tells only whether one was given: an empty delegate
  // gives [false].
  traceCall(kSvc, "setAttributionChangedDelegate", TraceFields::array({static_cast<bool>(delegate)}));
  attributionChanged_ = std::move(delegate);
}

AttributionEvent::AttributionEvent(std::string token) : token_(std::move(token)) {
  traceCall(kSvc, "AttributionEvent", TraceFields::array({token_}));
}

void AttributionEvent::addCallbackParameter(const std::string& name, const std::string& value) {
  traceCall(kSvc, "addCallbackParameter", TraceFields::array({name, value}));
  // Pairs are appended, so a repeated name keeps both its values, in call order.
  callbackParameters_.emplace_back(name, value);
}

// ---------------------------------------------------------------- the service

void AttributionService::start(const AttributionConfig& config) {
  traceCall(kSvc, "start", TraceFields::array({config.appToken()}));
  doStart(config);
}

void AttributionService::trackEvent(const AttributionEvent& event) {
  traceCall(kSvc, "trackEvent", TraceFields::array({event.token()}));
  doTrackEvent(event);
}

void AttributionService::getAdvertisingId(AdvertisingIdCallback callback) {
  traceCall(kSvc, "getAdvertisingId");
  doGetAdvertisingId(std::move(callback));
}

void LocalAttribution::doStart(const AttributionConfig& config) {
  Record line = callRecord("start");
  line["app_token"] = config.appToken();
  line["environment"] = environmentName(config.environment());
  line["allow_suppress_log_level"] = config.allowSuppressLogLevel();
  line["log_level"] = logLevelName(config.logLevel());
  line["send_in_background"] = config.sendInBackground();
  line["event_buffering"] = config.eventBufferingEnabled();
  line["launch_deferred_deeplink"] = config.launchDeferredDeeplink();
  appendRecordOrWarn(kAttributionRecords, line);

  // Taken before the flag is set, so only the first start can report the attribution. A later
  // start still writes its record, but reports nothing, even if it is the first to bring a
  // delegate.
  bool first = !started_;
  started_ = true;
  // A fresh install with no campaign behind it: the service reports it as organic once.
  if (first && config.attributionChanged()) {
    // The closure needs its own copy: config is only a reference and may be gone when the next
    // frame runs the closure.
    AttributionChanged delegate = config.attributionChanged();
    postToEngine(Engine::current(), [delegate] {
      Attribution organic{"Organic", "Organic", ""};
      traceCallback(kSvc, "attributionChanged", TraceFields::array({organic.trackerName}));
      delegate(organic);
    });
  }
}

void LocalAttribution::doTrackEvent(const AttributionEvent& event) {
  // trackEvent has already traced the call, so a dropped event shows in the trace but not in the
  // records.
  if (!started_) return;  // the service drops events until it has been started
  Record line = callRecord("trackEvent");
  line["token"] = event.token();
  if (!event.callbackParameters().empty()) {
    Record parameters = Record::array();
    // Each pair becomes an object of its own, which keeps order and repeated names: a=1 then a=2
    // gives [{"a":"1"},{"a":"2"}], where a single object would hold one "a".
    for (const auto& [name, value] : event.callbackParameters()) parameters.push_back(Record::object({{name, value}}));
    line["callback_parameters"] = std::move(parameters);
  }
  appendRecordOrWarn(kAttributionRecords, line);
}

void LocalAttribution::doGetAdvertisingId(AdvertisingIdCallback callback) {
  // The id is read at the call, so a change of settings before the next frame does not alter the
  // pending answer.
  std::string id = settings().advertising_id;
  if (!callback) return;
  postToEngine(Engine::current(), [callback = std::move(callback), id] {
    traceCallback(kSvc, "advertisingId", TraceFields::array({id}));
    callback(id);
  });
}

AttributionService& service() {
  auto& s = installed();
  if (!s) s = std::make_unique<LocalAttribution>();
  return *s;
}

std::unique_ptr<AttributionService> setService(std::unique_ptr<AttributionService> next) {
  // The old service is moved out before the slot is refilled, and ownership passes to the caller.
  // A reference obtained earlier from service() stays valid only as long as the caller keeps that
  // pointer.
  std::unique_ptr<AttributionService> previous = std::move(installed());
  installed() = next ? std::move(next) : std::make_unique<LocalAttribution>();
  return previous;
}

}  // namespace engine::services::attribution
