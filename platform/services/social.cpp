/*
 * Counts calls in an atomic that is never reset, and passes each one to the trace.
 */
#include "platform/services/social.h"

#include <atomic>

#include "platform/services/call_trace.h"

namespace engine::services::social {

namespace {
std::atomic<int> g_inits{0};
}  // namespace

void Init() {
  ++g_inits;
  traceCall("social", "Init");
}

int initCount() { return g_inits.load(); }

}  // namespace engine::services::social
