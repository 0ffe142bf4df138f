// The trace line of a call that crosses to an outside service.
//
//   {"ev":"call","svc":<service>,"fn":<function>,"args":[...]}           a call
//   {"ev":"call","svc":<service>,"fn":<function>,"args":[...],"result":x} a call with its answer
//
// Written on the running engine's trace, from the main thread only (the trace is not
// thread-safe): code running elsewhere posts the line with Engine::postToMainThread. Without a
// running engine nothing is written.
#pragma once

#include <string_view>

#include "platform/log/trace.h"

namespace engine::services {

void traceCall(std::string_view svc, std::string_view fn, TraceFields args = TraceFields::array());
void traceCallResult(std::string_view svc, std::string_view fn, TraceFields args, TraceFields result);

}  // namespace engine::services
