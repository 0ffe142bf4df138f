/*
 * Passes named events to two services, directly or through a queue. The LogEvent overloads only
 * pack their parameters and meet in Log, which chooses between sending and queueing by the
 * platform flag. onUpdate empties the queue through the same Send that Log uses, so
 * primary-service errors are handled in one place.
 */
#include "framework/services/analytics.h"

#include "framework/core/game_manager.h"
#include "platform/log/log.h"
#include "platform/services/design_events.h"

namespace Plumvane {

namespace analytics = engine::services::analytics;

void Analytics::onCreate() { engine::services::design_events::service().Initialize(); }

void Analytics::LogEvent(const std::string& eventName) { Log(eventName, std::nullopt); }

void Analytics::LogEvent(const std::string& eventName, const std::string& paramName, const std::string& paramValue) {
  Log(eventName, std::vector<AnalyticsParameter>{{paramName, paramValue}});
}

void Analytics::LogEvent(const std::string& eventName, const std::string& param1Name, const std::string& param1Value,
                         const std::string& param2Name, const std::string& param2Value) {
  Log(eventName, std::vector<AnalyticsParameter>{{param1Name, param1Value}, {param2Name, param2Value}});
}

// The parameters can be moved into the queue because nothing below needs them; the name is copied,
// as the design-event call still uses it.
void Analytics::Log(const std::string& eventName, std::optional<std::vector<AnalyticsParameter>> parameters) {
  if (GameManager::PlatformReady.load())
    Send(eventName, parameters);
  else
    _pendingEvents.emplace_back(eventName, std::move(parameters));
  // The design-event service hears of every event at once; it never gets the parameters.
  engine::services::design_events::service().NewDesignEvent(eventName);
}

void Analytics::Send(const std::string& eventName, const std::optional<std::vector<AnalyticsParameter>>& parameters) {
  // No parameters and an empty list are different cases: only nullopt selects the call without a
  // parameter argument.
  analytics::CallResult result = parameters ? analytics::primary().LogEvent(eventName, *parameters)
                                            : analytics::primary().LogEvent(eventName);
  if (!result.ok()) engine::log::error(std::string(PrimaryServiceErrorPrefix) + result.error);
}

void Analytics::onUpdate() {
  if (!GameManager::PlatformReady.load()) return;
  while (!_pendingEvents.empty()) {
    // Copied first, because pop_front destroys the element. Removing it before the send means a
    // failed event is not tried again.
    const AnalyticsEvent event = _pendingEvents.front();
    _pendingEvents.pop_front();
    Send(event.Name, event.Parameters);
  }
}

}  // namespace Plumvane
