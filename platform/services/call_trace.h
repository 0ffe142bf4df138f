// The trace lines of the outside services.
//
//   {"ev":"call","svc":<service>,"fn":<function>,"args":[...]}                 a call to a service
//   {"ev":"call","svc":<service>,"fn":<function>,"args":[...],"result":x}      ... with its answer
//   {"ev":"call","svc":<service>,"fn":<function>,"args":[...],"error":"..."}   ... that failed
//   {"ev":"callback","svc":<service>,"fn":<event>,"args":[...]}                a service calling
//                                                                             back into the game
//
// Written on the running engine's trace, from the main thread only (the trace is not
// thread-safe). Code running elsewhere (the continuation of a service's task on a worker
// thread) hands its line to the main thread with postToEngine. Without a running engine
// nothing is written.
#pragma once

#include <functional>
#include <string_view>

#include "platform/log/trace.h"

namespace engine {
class Engine;
}

namespace engine::services {

void traceCall(std::string_view svc, std::string_view fn, TraceFields args = TraceFields::array());
void traceCallResult(std::string_view svc, std::string_view fn, TraceFields args, TraceFields result);
void traceCallError(std::string_view svc, std::string_view fn, TraceFields args, std::string_view error);
void traceCallback(std::string_view svc, std::string_view fn, TraceFields args = TraceFields::array());

// Runs `fn` on the main thread of `engine` at step 1 of its next frame, if `engine` is still the
// running engine (a run that ended without waiting for its workers gets nothing). Any thread.
void postToEngine(Engine* engine, std::function<void()> fn);

}  // namespace engine::services
