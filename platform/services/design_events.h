// The design-event analytics service: events identified by a text, without parameters.
//
// The public calls are the service's interface, traced as `call` lines (svc "design_events")
// and handed to the implementation in use: the local one by default, which keeps every call in
// the data folder ("services/design_events.jsonl"):
//   {"frame":..,"time":..,"call":"Initialize"}
//   {"frame":..,"time":..,"call":"NewDesignEvent","event_id":"ad_fs_shown"}
// The service reports no failures to its callers; the local one logs a warning when its record
// cannot be written. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine::services::design_events {

class DesignEvents {
 public:
  virtual ~DesignEvents() = default;

  void Initialize();
  // A design event with this identifier; `value` is none for an event without a value.
  void NewDesignEvent(const std::string& eventId, std::optional<float> value = std::nullopt);

 protected:
  virtual void doInitialize() = 0;
  virtual void doNewDesignEvent(const std::string& eventId, std::optional<float> value) = 0;
};

class LocalDesignEvents final : public DesignEvents {
 protected:
  void doInitialize() override;
  void doNewDesignEvent(const std::string& eventId, std::optional<float> value) override;
};

// The service in use; a LocalDesignEvents until setService installs another.
DesignEvents& service();
// Installs a service (null: a fresh local one) and returns the previous one.
std::unique_ptr<DesignEvents> setService(std::unique_ptr<DesignEvents> next);

}  // namespace engine::services::design_events
