// The frame: its steps in order, the per-frame step lists, and the application events.
#include <bit>
#include <exception>

#include "platform/core/engine.h"
#include "platform/core/guarded.h"
#include "platform/log/log.h"

namespace engine {

void Engine::frame(double frameSeconds) {
  finishFrame();
  runFrameSteps(frameSeconds);
  frameUnfinished_ = true;
  if (!splitFrames_ || !sceneSet_.hasRequests()) finishFrame();
}

void Engine::finishFrame() {
  if (!frameUnfinished_) return;
  frameUnfinished_ = false;
  // 11 (the rest). Scene loads and unloads.
  processSceneOps();
}

void Engine::runFrameSteps(double frameSeconds) {
  // 1. Time.
  logUpdateTime();
  time_.advance(frameSeconds);
  steps_.updatePhase = StepLists::UpdatePhase::kBefore;
  trace_.setClock(time_.frameCount, time_.time);
  if (tweenService_) tweenService_->beginFrame(time_);
  runPostedCalls();

  // 2. Input, and the application events it carries.
  input_.beginFrame(time_.frameCount);
  for (const InputEvent& e : input_.applicationEvents()) {
    if (e.kind == InputEvent::Kind::Pause) setPaused(e.down);
    if (e.kind == InputEvent::Kind::Quit) quit("quit");
  }

  // 3. Start.
  startPending();

  // 4. Physics.
  world_.takeChanges();
  for (auto& s : systems_) s->physicsStep(*this);

  // 5. Per-frame step, in creation order. Components created during this loop wait for the
  //    next frame (they have not started yet).
  runStep(StepLists::kUpdate, "onUpdate", [](Component& c) { c.onUpdate(); });
  steps_.updatePhase = StepLists::UpdatePhase::kDone;

  // 6. Delayed tasks.
  tasks_.runDue();

  // 7. Tweens and real-time delayed calls.
  if (tweenService_) tweenService_->runFrameStep(time_);

  // 8. Late per-frame step.
  runStep(StepLists::kLateUpdate, "onLateUpdate", [](Component& c) { c.onLateUpdate(); });

  // 9. Draw.
  for (auto& s : systems_) s->draw(*this);

  // 10. End-of-frame waits.
  tasks_.runEndOfFrame();

  // 11. Destruction (the scene loads and unloads follow in finishFrame).
  destroyMarked();
}

template <class Handler>
void Engine::runStep(StepLists::Step step, const char* handlerName, Handler handler) {
  // Appends during the loop are not reached; the list shrinks only at step 11, and not while a
  // step runs (a scene unloaded from a handler releases, but does not compact).
  std::vector<StepLists::Entry>& list = steps_.list(step);
  const bool outer = !steps_.stepping;
  steps_.stepping = true;
  const std::size_t count = list.size();
  // Sleepers that owe their updates are paid by the place the loop has reached (Engine::settle).
  const bool updates = step == StepLists::kUpdate && outer;
  if (updates) steps_.updatePhase = StepLists::UpdatePhase::kRunning;
  // Word by word over the live bits; after each handler the rest of the word is read again,
  // since a handler may start, stop or wake any later entry: each entry is looked at as it is
  // when the loop reaches it, exactly as one test per entry would.
  const std::size_t words = (count + 63) / 64;
  for (std::size_t w = 0; w < words; ++w) {
    const std::uint64_t inRange = (w + 1) * 64 <= count ? ~std::uint64_t(0) : (std::uint64_t(1) << (count % 64)) - 1;
    std::uint64_t bits = steps_.liveWord(step, w) & inRange;
    while (bits != 0) {
      const int bit = std::countr_zero(bits);
      const std::size_t i = w * 64 + std::size_t(bit);
      Component* c = list[i].component;
      if (updates) steps_.updateCursor = i;
      detail::guarded(handlerName, *c, [&] { handler(*c); });
      bits = bit == 63 ? 0 : steps_.liveWord(step, w) & inRange & (~std::uint64_t(0) << (bit + 1));
    }
  }
  if (updates) steps_.updateCursor = count;
  if (outer) steps_.stepping = false;
}

template <class Handler>
void Engine::forEveryComponent(const char* handlerName, Handler handler) {
  std::vector<ComponentId> order = steps_.creationOrder();
  for (ComponentId id : order)
    if (Component* c = component(id)) detail::guarded(handlerName, *c, [&] { handler(*c); });
}

void Engine::startPending() {
  std::vector<ComponentId>& pendingStart = steps_.pendingStart();
  if (pendingStart.empty()) return;
  auto lease = componentScratch_.lease();
  std::vector<ComponentId>& pending = lease.list();
  pending.swap(pendingStart);
  for (ComponentId id : pending) {
    Component* c = component(id);
    if (!c) continue;
    if (c->created_ && c->enabled_ && c->objectActive_) {
      c->started_ = true;
      refreshSteps(*c);
      detail::guarded("onStart", *c, [&] { c->onStart(); });
    } else {
      pendingStart.push_back(id);
    }
  }
}

void Engine::runPostedCalls() {
  std::vector<std::function<void()>> posted;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted.swap(posted_);
  }
  for (auto& fn : posted) {
    try {
      fn();
    } catch (const std::exception& e) {
      log::error(e.what());
    }
  }
}

void Engine::postToMainThread(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(postedMutex_);
  posted_.push_back(std::move(fn));
}

void Engine::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  trace_.emit("pause", {{"paused", paused}});
  forEveryComponent("onPause", [&](Component& c) { c.onPause(paused); });
}

void Engine::quit(std::string reason) {
  quitRequested_ = true;
  if (quitReason_.empty()) quitReason_ = std::move(reason);
  if (quitHandled_) return;
  quitHandled_ = true;
  forEveryComponent("onQuit", [](Component& c) { c.onQuit(); });
}

}  // namespace engine
