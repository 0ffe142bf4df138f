#include "platform/services/executor.h"

#include <thread>

namespace engine::services {

// The standard's own test for "a program can have more than one thread of execution". The
// browser build's library claims threads even when the page is built without them (a thread
// then fails to start), so that build also says so itself with PLUMVANE_NO_THREADS.
#if defined(__STDCPP_THREADS__) && !defined(PLUMVANE_NO_THREADS)
#define PLUMVANE_EXECUTOR_THREADS 1
#else
#define PLUMVANE_EXECUTOR_THREADS 0
#endif

Executor::~Executor() { waitIdle(); }

Executor& Executor::global() {
  static Executor executor;
  return executor;
}

bool Executor::hasThreads() { return PLUMVANE_EXECUTOR_THREADS != 0; }

void Executor::run(std::function<void()> work) {
  std::lock_guard<std::mutex> hold(mutex_);
  queue_.push_back(std::move(work));
}

void Executor::waitIdle() {
  std::lock_guard<std::mutex> one(running_);
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      if (queue_.empty()) return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
#if PLUMVANE_EXECUTOR_THREADS
    // Off the main thread, as a service's task system would run it; joined before the next
    // piece starts, so pieces never overlap and their effects keep the queue's order.
    std::thread worker(std::move(work));
    worker.join();
#else
    work();
#endif
  }
}

std::size_t Executor::outstanding() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return queue_.size();
}

}  // namespace engine::services
