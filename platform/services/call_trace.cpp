/*
 * Builds the fields shared by the trace lines of the services and emits them on the current
 * engine, dropping the line when there is none. The result and error variants add one field to the
 * same base, and postToEngine carries work from other threads to the main thread.
 */
#include "platform/services/call_trace.h"

#include "platform/core/engine.h"

namespace engine::services {

namespace {
TraceFields callFields(std::string_view svc, std::string_view fn, TraceFields args) {
  TraceFields fields = TraceFields::object();
  fields["svc"] = svc;
  fields["fn"] = fn;
  // A lone value is wrapped, so "args" is an array in every line: true becomes [true].
  fields["args"] = args.is_array() ? std::move(args) : TraceFields::array({std::move(args)});
  return fields;
}
}  // namespace

void traceCall(std::string_view svc, std::string_view fn, TraceFields args) {
  if (Engine* engine = Engine::current()) engine->trace().emit("call", callFields(svc, fn, std::move(args)));
}

void traceCallResult(std::string_view svc, std::string_view fn, TraceFields args, TraceFields result) {
  Engine* engine = Engine::current();
  if (!engine) return;
  TraceFields fields = callFields(svc, fn, std::move(args));
  fields["result"] = std::move(result);
  engine->trace().emit("call", fields);
}

void traceCallError(std::string_view svc, std::string_view fn, TraceFields args, std::string_view error) {
  Engine* engine = Engine::current();
  if (!engine) return;
  TraceFields fields = callFields(svc, fn, std::move(args));
  fields["error"] = error;
  engine->trace().emit("call", fields);
}

void traceCallback(std::string_view svc, std::string_view fn, TraceFields args) {
  if (Engine* engine = Engine::current()) engine->trace().emit("callback", callFields(svc, fn, std::move(args)));
}

void postToEngine(Engine* engine, std::function<void()> fn) {
  // Compares the pointers before using engine, so a pointer to an ended engine is not
  // dereferenced.
  if (engine && Engine::current() == engine) engine->postToMainThread(std::move(fn));
}

}  // namespace engine::services
