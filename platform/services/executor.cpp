#include "platform/services/executor.h"

#include "platform/core/engine.h"

namespace engine::services {

// The standard's own test for "a program can have more than one thread of execution": false
// for the browser build, which is made without thread support.
#if defined(__STDCPP_THREADS__)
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
#if PLUMVANE_EXECUTOR_THREADS
  std::lock_guard<std::mutex> hold(mutex_);
  workers_.emplace_back(std::move(work));
#else
  if (Engine* engine = Engine::current())
    engine->postToMainThread(std::move(work));
  else
    work();
#endif
}

void Executor::waitIdle() {
  // Work may start more work; wait until none is left.
  for (;;) {
    std::vector<std::thread> finishing;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      if (workers_.empty()) return;
      finishing.swap(workers_);
    }
    for (std::thread& t : finishing)
      if (t.joinable()) t.join();
  }
}

std::size_t Executor::outstanding() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return workers_.size();
}

}  // namespace engine::services
