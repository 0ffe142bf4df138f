#include "platform/services/analytics_collection.h"

#include <atomic>

#include "platform/core/engine.h"
#include "platform/services/call_trace.h"

namespace engine::services::analytics {

namespace {
std::atomic<bool> g_enabled{false};
}  // namespace

void SetAnalyticsCollectionEnabled(bool enabled) {
  g_enabled.store(enabled);
  if (Engine* engine = Engine::current())
    engine->postToMainThread([enabled] { traceCall("analytics", "SetAnalyticsCollectionEnabled", TraceFields::array({enabled})); });
}

bool analyticsCollectionEnabled() { return g_enabled.load(); }

void resetAnalyticsCollection() { g_enabled.store(false); }

}  // namespace engine::services::analytics
