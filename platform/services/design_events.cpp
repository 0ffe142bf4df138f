/*
 * Traces each design-event call and then passes it to the installed implementation, which by
 * default appends it to the record file. Initialize sets no state here, so the local service
 * records events whether or not it was called.
 */
#include "platform/services/design_events.h"

#include "platform/services/call_trace.h"
#include "platform/services/record_file.h"

namespace engine::services::design_events {

namespace {

constexpr std::string_view kSvc = "design_events";

std::unique_ptr<DesignEvents>& installed() {
  static std::unique_ptr<DesignEvents> s;
  return s;
}

}  // namespace

void DesignEvents::Initialize() {
  traceCall(kSvc, "Initialize");
  doInitialize();
}

void DesignEvents::NewDesignEvent(const std::string& eventId, std::optional<float> value) {
  TraceFields args = TraceFields::array({eventId});
  // An event without a value is traced with one argument, not a null second one; a value of 0
  // still counts as present.
  if (value) args.push_back(*value);
  traceCall(kSvc, "NewDesignEvent", std::move(args));
  doNewDesignEvent(eventId, value);
}

void LocalDesignEvents::doInitialize() { appendRecordOrWarn(kDesignEventRecords, callRecord("Initialize")); }

void LocalDesignEvents::doNewDesignEvent(const std::string& eventId, std::optional<float> value) {
  Record line = callRecord("NewDesignEvent");
  line["event_id"] = eventId;
  if (value) line["value"] = *value;
  appendRecordOrWarn(kDesignEventRecords, line);
}

DesignEvents& service() {
  auto& s = installed();
  if (!s) s = std::make_unique<LocalDesignEvents>();
  return *s;
}

std::unique_ptr<DesignEvents> setService(std::unique_ptr<DesignEvents> next) {
  std::unique_ptr<DesignEvents> previous = std::move(installed());
  // The slot is refilled at once, so it is not left empty when next is null.
  installed() = next ? std::move(next) : std::make_unique<LocalDesignEvents>();
  return previous;
}

}  // namespace engine::services::design_events
