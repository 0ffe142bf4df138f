// Where outside-service work runs: off the main thread where the platform has threads.
//
// run(work) starts `work` at once on a thread of its own. Where the program has no threads (the
// browser build), the work is posted to the running engine's main-thread queue instead and runs
// at step 1 of the next frame; with no engine running it runs inside run(). Either way the work
// must not touch engine state: it sets atomics or posts to Engine::postToMainThread.
//
// Determinism: a headless run calls waitIdle() before every frame, so every piece of work
// started in one frame has finished, and its posts are queued, before the next frame's step 1;
// the trace is then the same from run to run. Anything that ends an engine calls waitIdle()
// first, so no worker posts to an engine that is gone.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::services {

class Executor {
 public:
  Executor() = default;
  ~Executor();
  Executor(const Executor&) = delete;
  Executor& operator=(const Executor&) = delete;

  // The executor of the process.
  static Executor& global();
  // Whether work runs on threads of its own (false in the browser build).
  static bool hasThreads();

  void run(std::function<void()> work);
  // Blocks until all work started so far has finished. Without threads there is nothing to wait
  // for: posted work runs in the next frame.
  void waitIdle();
  // Work started and not yet waited for.
  std::size_t outstanding() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::thread> workers_;
};

}  // namespace engine::services
