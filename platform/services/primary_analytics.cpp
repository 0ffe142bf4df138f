/*
 * Wraps the analytics service in use with tracing and supplies the local service, which keeps
 * calls as record lines. A public call goes through the non-virtual wrapper into a virtual
 * do-method. For an event the wrapper waits for the result, since it decides which kind of trace
 * line is written. One process-wide pointer holds the service, filled on first use and exchanged
 * by setPrimary.
 */
#include "platform/services/primary_analytics.h"

#include "platform/log/log.h"
#include "platform/services/analytics_collection.h"
#include "platform/services/call_trace.h"
#include "platform/services/record_file.h"

namespace engine::services::analytics {

namespace {

constexpr std::string_view kSvc = "analytics";

std::unique_ptr<PrimaryAnalytics>& installed() {
  static std::unique_ptr<PrimaryAnalytics> service;
  return service;
}

// Gives one single-pair object per parameter, not one merged object, so order and repeated names
// survive: place=shop then place=menu stays two entries.
TraceFields parametersJson(const std::vector<Parameter>& parameters) {
  TraceFields list = TraceFields::array();
  for (const Parameter& p : parameters) list.push_back(TraceFields::object({{p.name, p.value}}));
  return list;
}

void traceOutcome(std::string_view fn, TraceFields args, const CallResult& result) {
  if (result.ok())
    traceCall(kSvc, fn, std::move(args));
  else
    traceCallError(kSvc, fn, std::move(args), result.error);
}

}  // namespace

CallResult PrimaryAnalytics::LogEvent(const std::string& name) {
  CallResult result = doLogEvent(name, nullptr);
  traceOutcome("LogEvent", TraceFields::array({name}), result);
  return result;
}

CallResult PrimaryAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  CallResult result = doLogEvent(name, &parameters);
  traceOutcome("LogEvent", TraceFields::array({name, parametersJson(parameters)}), result);
  return result;
}

void PrimaryAnalytics::SetUserId(const std::string& userId) {
  traceCall(kSvc, "SetUserId", TraceFields::array({userId}));
  doSetUserId(userId);
}

CallResult LocalPrimaryAnalytics::doLogEvent(const std::string& name, const std::vector<Parameter>* parameters) {
  if (!analyticsCollectionEnabled()) return {};  // collection off: nothing is kept, as on a device
  Record line = callRecord("LogEvent");
  line["name"] = name;
  if (parameters) line["parameters"] = parametersJson(*parameters);
  std::string error;
  // An empty error counts as success in CallResult; the fixed words here keep a failure non-empty
  // whatever the cause text holds.
  if (!appendRecord(kAnalyticsRecords, line, &error)) return {"the analytics event '" + name + "' was not collected: " + error};
  return {};
}

void LocalPrimaryAnalytics::doSetUserId(const std::string& userId) {
  userId_ = userId;
  Record line = callRecord("SetUserId");
  line["user_id"] = userId;
  appendRecordOrWarn(kAnalyticsRecords, line);
}

PrimaryAnalytics& primary() {
  auto& service = installed();
  if (!service) service = std::make_unique<LocalPrimaryAnalytics>();
  return *service;
}

std::unique_ptr<PrimaryAnalytics> setPrimary(std::unique_ptr<PrimaryAnalytics> service) {
  // Null when nothing has asked for the service yet, because primary() makes the local one only on
  // first use. The move also leaves the slot empty until the next line fills it.
  std::unique_ptr<PrimaryAnalytics> previous = std::move(installed());
  installed() = service ? std::move(service) : std::make_unique<LocalPrimaryAnalytics>();
  return previous;
}

}  // namespace engine::services::analytics
