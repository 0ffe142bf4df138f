#include "platform/core/engine.h"

#include <cassert>

#include "platform/log/log.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}  // namespace

Engine::Engine() : tasks_(*this) {
  assert(!g_current && "only one engine may run at a time");
  g_current = this;
  structureChanged();
  log::setTrace(&trace_);
}

Engine::~Engine() {
  // Teardown is not part of the run: nothing of it reaches the trace, whose listeners may
  // already be gone.
  trace_.setListener(nullptr);
  trace_.close();
  // Destroy everything while handles still resolve, so onDestroy handlers can look around.
  for (std::size_t i = 0; i < world_.objectSlotCount(); ++i)
    if (Object* o = world_.objectInSlot(i); o && !o->transform_.parent_.generation) destroy(*o);
  destroyMarked();
  systems_.clear();
  log::setTrace(nullptr);
  g_current = nullptr;
}

Engine* Engine::current() { return g_current; }

void Engine::handInTweens(std::unique_ptr<FrameService> service, Tweens& tweens) {
  tweenService_ = std::move(service);
  tweens_ = &tweens;
}

}  // namespace engine
