#include "framework/services/attribution_tracker.h"

#include "platform/services/call_trace.h"

namespace Plumvane {

void AttributionTracker::Init() {
  _initialised = true;
  engine::services::traceCall("attribution", "Init");
}

}  // namespace Plumvane
