// AttributionTracker: starts the install-attribution service and reports advertising events to
// it, each identified by a token that the service issued.
//
// The start-up sequence calls Init() once, after the platform has reported ready; it configures
// and starts the service and asks it for the device's advertising identifier, which the tracker
// hands on to the primary analytics service as its user id (SetUserId). Init has no guard of its
// own: a second call configures and starts the service again. Events are reported through the
// static TrackEvent; before Init they are dropped, not kept for later.
//
// Nothing is caught here; the service's own errors are its own. Main thread only, except that
// SetUserId runs whenever the service delivers the identifier and touches only the analytics
// service.
#pragma once

#include <string>
#include <string_view>

#include "framework/core/singleton.h"
#include "platform/core/fields.h"
#include "platform/services/attribution.h"

namespace Plumvane {

class AttributionTracker : public Singleton<AttributionTracker> {
  PLUMVANE_SERVICE(AttributionTracker)

 public:
  // Identifies the app to the attribution service.
  static constexpr std::string_view AppToken = "k7wq2zbd0m5e";
  // Event tokens.
  static constexpr std::string_view LevelStart = "p2xv8d";  // sent by no part of the game
  static constexpr std::string_view RwClicked = "w5tq3m";   // a rewarded video requested while one was ready
  static constexpr std::string_view RwShown = "b9zf4n";     // a rewarded video opened
  static constexpr std::string_view RwWatched = "c8yd1s";   // a rewarded video closed after it ended or rewarded
  // The same token as RwWatched: the service receives the same event for both.
  static constexpr std::string_view FsShown = "c8yd1s";  // an interstitial shown

  // ---- authored ----
  engine::services::attribution::LogLevel logLevel = engine::services::attribution::LogLevel::Verbose;
  engine::services::attribution::Environment environment = engine::services::attribution::Environment::Production;

  static void declareFields(engine::FieldList<AttributionTracker>& f) {
    f.add("logLevel", &AttributionTracker::logLevel);
    f.add("environment", &AttributionTracker::environment);
  }

  bool Initialized() const { return _initialized; }

  void Init();

  static void TrackEvent(std::string_view id);
  static void TrackEvent(std::string_view id, const std::string& name, const std::string& param);
  // The service's delivery of the device's advertising identifier.
  static void SetUserId(const std::string& userId);
  // The service's report of a change of the install's attribution; nothing to do with it.
  static void OnAttributionChanged(const engine::services::attribution::Attribution& attribution);

 private:
  bool _initialized = false;
};

}  // namespace Plumvane
