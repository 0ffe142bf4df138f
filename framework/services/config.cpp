#include "framework/services/config.h"

#include "platform/services/call_trace.h"

namespace Plumvane {

void Config::Init() {
  _initialised = true;
  engine::services::traceCall("remote_config", "Init");
}

}  // namespace Plumvane
