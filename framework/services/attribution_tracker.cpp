/*
 * Configures and starts the attribution service, then forwards event tokens to it. Init sets the
 * flag that both TrackEvent overloads check, so it has to run before events count. The functions
 * given to the service as callbacks are static and need no instance.
 */
#include "framework/services/attribution_tracker.h"

#include "platform/services/primary_analytics.h"

namespace Plumvane {

namespace attribution = engine::services::attribution;

void AttributionTracker::Init() {
  attribution::AttributionConfig config(std::string(AppToken), environment, true);
  config.setLogLevel(logLevel);
  config.setSendInBackground(false);
  config.setEventBufferingEnabled(false);
  config.setLaunchDeferredDeeplink(true);
  config.setAttributionChangedDelegate(&AttributionTracker::OnAttributionChanged);
  attribution::service().start(config);
  // Set only after start, so TrackEvent cannot reach the service before it has been started.
  _initialized = true;
  attribution::service().getAdvertisingId(&AttributionTracker::SetUserId);
}

void AttributionTracker::TrackEvent(std::string_view id) {
  AttributionTracker* tracker = Instance();
  // Callers need no check of their own: without an instance, or before Init, the event is silently
  // dropped.
  if (!tracker || !tracker->Initialized()) return;
  attribution::AttributionEvent event{std::string(id)};
  attribution::service().trackEvent(event);
}

void AttributionTracker::TrackEvent(std::string_view id, const std::string& name, const std::string& param) {
  AttributionTracker* tracker = Instance();
  if (!tracker || !tracker->Initialized()) return;
  attribution::AttributionEvent event{std::string(id)};
  event.addCallbackParameter(name, param);
  attribution::service().trackEvent(event);
}

void AttributionTracker::SetUserId(const std::string& userId) {
  // An empty identifier is ignored, so it never overwrites a user id set earlier.
  if (userId.empty()) return;
  engine::services::analytics::primary().SetUserId(userId);
}

void AttributionTracker::OnAttributionChanged(const attribution::Attribution&) {}

}  // namespace Plumvane
