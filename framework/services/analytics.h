// Analytics: the service through which the system reports named events.
//
// Every event goes to two outside services. The design-event service gets the event's name at
// once, in every phase. The primary analytics service may only be called once the platform has
// reported ready (`GameManager::PlatformReady`): an event logged before that is queued, with its
// parameters, and the first per-frame step that sees the platform ready sends the whole queue,
// oldest first, in that one frame. After that, events go to the primary service at once and are
// never queued. The design-event service is initialised when the component is created.
//
// Failures: a failure of the primary service is logged as an error, with the prefix below and
// the failure's full description, and the event is dropped (not queued again); the next event
// goes on. The design-event service reports no failures.
//
// Main thread only; `PlatformReady` is written on another thread and only read here.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/singleton.h"
#include "platform/services/primary_analytics.h"

namespace Plumvane {

using AnalyticsParameter = engine::services::analytics::Parameter;

// An event held back until the platform is ready.
class AnalyticsEvent {
 public:
  AnalyticsEvent(std::string name, std::optional<std::vector<AnalyticsParameter>> parameters)
      : Name(std::move(name)), Parameters(std::move(parameters)) {}

  const std::string Name;
  // None for an event logged without parameters.
  const std::optional<std::vector<AnalyticsParameter>> Parameters;
};

class Analytics : public Singleton<Analytics> {
  PLUMVANE_SERVICE(Analytics)

 public:
  // Starts the error line of a failed call to the primary analytics service.
  static constexpr std::string_view PrimaryServiceErrorPrefix = "Primary analytics exception: ";

  void LogEvent(const std::string& eventName);
  void LogEvent(const std::string& eventName, const std::string& paramName, const std::string& paramValue);
  void LogEvent(const std::string& eventName, const std::string& param1Name, const std::string& param1Value,
                const std::string& param2Name, const std::string& param2Value);

  void onCreate() override;
  void onUpdate() override;

  // For tests and diagnostics.
  std::size_t PendingEventCount() const { return _pendingEvents.size(); }

 private:
  void Log(const std::string& eventName, std::optional<std::vector<AnalyticsParameter>> parameters);
  static void Send(const std::string& eventName, const std::optional<std::vector<AnalyticsParameter>>& parameters);

  std::deque<AnalyticsEvent> _pendingEvents;
};

}  // namespace Plumvane
