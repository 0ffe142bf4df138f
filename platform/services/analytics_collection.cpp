/*
 * Keeps the process-wide switch for analytics collection, off at the start, and leaves a trace
 * line and a record for each change requested.
 */
#include "platform/services/analytics_collection.h"

#include <atomic>

#include "platform/core/engine.h"
#include "platform/services/call_trace.h"
#include "platform/services/record_file.h"

namespace engine::services::analytics {

namespace {
std::atomic<bool> g_enabled{false};
}  // namespace

void SetAnalyticsCollectionEnabled(bool enabled) {
  // Stored at once, ahead of the posted work, so a read straight after sees it. The lambda
  // captures its own copy, so each call logs the value it was given.
  g_enabled.store(enabled);
  postToEngine(Engine::current(), [enabled] {
    traceCall("analytics", "SetAnalyticsCollectionEnabled", TraceFields::array({enabled}));
    Record line = callRecord("SetAnalyticsCollectionEnabled");
    line["enabled"] = enabled;
    appendRecordOrWarn(kAnalyticsRecords, line);
  });
}

bool analyticsCollectionEnabled() { return g_enabled.load(); }

void resetAnalyticsCollection() { g_enabled.store(false); }

}  // namespace engine::services::analytics
