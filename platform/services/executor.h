// Where outside-service work runs: on a worker thread, at the boundary between two frames.
//
// run(work) queues `work` and returns at once. waitIdle() runs the queued work, one piece after
// the other in the order it was queued, each on a worker thread of its own (where the program
// has threads; in the browser build on the calling thread), and returns when the queue is empty,
// including work queued by work. Every front-end calls waitIdle() before each frame, so work
// queued during frame N has finished before frame N+1 starts, whatever the threads' timing:
// its completions (continuations that set atomics, posts to Engine::postToMainThread) land at
// the same point in every run, and the trace is the same byte for byte. Nothing may block on
// queued work from the main thread: it runs only at the next frame boundary.
//
// Work must not touch engine state: it sets atomics or posts to the engine's main-thread queue.
// Anything that ends an engine calls waitIdle() first, so no work posts to an engine that is
// gone.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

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
  void waitIdle();
  // Work queued and not yet run.
  std::size_t outstanding() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  std::mutex running_;  // one waitIdle at a time
};

}  // namespace engine::services
