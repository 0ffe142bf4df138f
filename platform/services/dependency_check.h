// The analytics vendor's check of the device's platform dependencies, asynchronous.
//
// CheckAndFixDependenciesAsync() starts the check and returns its task at once; a continuation
// attached with ContinueWith runs once, with the outcome, when the check completes. The check
// completes at the next frame boundary on a worker thread (executor.h), and so does the
// continuation: it may only set atomics or post to Engine::postToMainThread. Attached after
// completion, it runs at once on the attaching thread.
//
// The local implementation has no dependencies to fix: the outcome is the services settings'
// "dependency_check" (settings.h), "available" unless a failure status is set.
//
// Traced: the start as {"ev":"call","svc":"analytics","fn":"CheckAndFixDependenciesAsync",
// "args":[]}, and the completion, on the main thread at step 1 of the next frame, as the same
// line with "result": the status name.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

namespace engine::services {

enum class DependencyStatus {
  Available = 0,
  Unavailable,      // unavailable for a reason the vendor does not name
  Disabled,         // the dependency is installed but switched off
  Invalid,          // the installed dependency is broken
  Missing,          // not installed
  PermissionDenied, // the user refused what the dependency needs
  UpdateRequired,   // installed but too old
  Updating,         // being updated now
};

std::string_view dependencyStatusName(DependencyStatus status);
// "available", "unavailable", "disabled", "invalid", "missing", "permission_denied",
// "update_required", "updating".
[[nodiscard]] bool parseDependencyStatus(std::string_view name, DependencyStatus* out);

// An outside service's pending answer. Copies share one state.
template <class T>
class Task {
 public:
  Task() : state_(std::make_shared<State>()) {}

  void ContinueWith(std::function<void(T)> continuation) {
    std::unique_lock<std::mutex> hold(state_->mutex);
    if (!state_->result) {
      state_->continuation = std::move(continuation);
      return;
    }
    T result = *state_->result;
    hold.unlock();
    continuation(result);
  }
  // Completes the task; the continuation, if attached, runs now on the calling thread.
  void Complete(T result) {
    std::function<void(T)> continuation;
    {
      std::lock_guard<std::mutex> hold(state_->mutex);
      if (state_->result) return;  // a task completes once
      state_->result = result;
      continuation = std::move(state_->continuation);
    }
    if (continuation) continuation(result);
  }
  bool IsCompleted() const {
    std::lock_guard<std::mutex> hold(state_->mutex);
    return state_->result.has_value();
  }

 private:
  struct State {
    std::mutex mutex;
    std::optional<T> result;
    std::function<void(T)> continuation;
  };
  std::shared_ptr<State> state_;
};

Task<DependencyStatus> CheckAndFixDependenciesAsync();

}  // namespace engine::services
