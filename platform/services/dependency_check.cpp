/*
 * Answers the dependency check from the settings through a task that completes on the executor.
 * The start is traced at once; the queued work then posts the result line to the main thread and
 * completes the task.
 */
#include "platform/services/dependency_check.h"

#include <array>
#include <utility>

#include "platform/core/engine.h"
#include "platform/services/call_trace.h"
#include "platform/services/executor.h"
#include "platform/services/settings.h"

namespace engine::services {

namespace {
constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> kNames = {{
    {DependencyStatus::Available, "available"},
    {DependencyStatus::Unavailable, "unavailable"},
    {DependencyStatus::Disabled, "disabled"},
    {DependencyStatus::Invalid, "invalid"},
    {DependencyStatus::Missing, "missing"},
    {DependencyStatus::PermissionDenied, "permission_denied"},
    {DependencyStatus::UpdateRequired, "update_required"},
    {DependencyStatus::Updating, "updating"},
}};
constexpr std::string_view kSvc = "analytics";
constexpr std::string_view kFn = "CheckAndFixDependenciesAsync";
}  // namespace

std::string_view dependencyStatusName(DependencyStatus status) {
  for (const auto& [s, name] : kNames)
    if (s == status) return name;
  return "unavailable";
}

bool parseDependencyStatus(std::string_view name, DependencyStatus* out) {
  // On an unknown name *out is left untouched, so the caller's earlier value stands.
  for (const auto& [s, n] : kNames)
    if (n == name) {
      *out = s;
      return true;
    }
  return false;
}

Task<DependencyStatus> CheckAndFixDependenciesAsync() {
  traceCall(kSvc, kFn);
  DependencyStatus outcome = DependencyStatus::Unavailable;
  if (!parseDependencyStatus(settings().dependency_check, &outcome)) outcome = DependencyStatus::Unavailable;
  Task<DependencyStatus> task;
  // Captured here on the calling thread, so that postToEngine can later tell whether the same
  // engine is still running.
  Engine* engine = Engine::current();
  // The copy of task shares its state with the one returned below, so completing it reaches the
  // caller's continuation. The lambda is mutable because Complete is not const.
  Executor::global().run([task, outcome, engine]() mutable {
    // The completion line is written by the main thread.
    postToEngine(engine, [outcome] {
      traceCallResult(kSvc, kFn, TraceFields::array(), std::string(dependencyStatusName(outcome)));
    });
    // Completed after the post, so the result line is queued ahead of whatever the continuation
    // posts.
    task.Complete(outcome);
  });
  return task;
}

}  // namespace engine::services
