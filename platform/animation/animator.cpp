#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace engine::animation {

namespace {
const std::string kNone;
// A frame longer than this many loops of a state fires the events of the last ones only: no
// listener needs a thousand footsteps from one stalled frame.
constexpr int kMaxLoopsPerStep = 16;
// Loops counted for one step at most; an int holds it with room to add many steps.
constexpr float kMaxLoopsCounted = 1e6f;

// Events being fired (animators run on the main thread only). The outermost event copies the
// listeners into one list kept for all animators, so that an event costs no list of its own; an
// event fired from inside a listener takes a list of its own.
int g_firingDepth = 0;
}  // namespace

void Animator::onCreate() { ensureLoaded(); }

void Animator::onUpdate() {
  run(engine().time().deltaTime * speed);
  sleepIfIdle();
}

void Animator::onCatchUp(std::span<const float> deltaTimes) {
  for (const float dt : deltaTimes) run(dt * speed);
}

void Animator::sleepIfIdle() {
  if (!state_) return;
  const bool idle = state_->loop ? state_->events.empty() : time_ >= state_->length;
  if (idle) engine().sleep(*this, {.owesUpdates = true});
}

void Animator::settle() const { engine().settle(const_cast<Animator&>(*this)); }

void Animator::wakeForChange() { engine().wake(*this); }

void Animator::setSpeed(float value) {
  if (value == speed) return;
  wakeForChange();
  speed = value;
}

void Animator::ensureLoaded() {
  if (loadTried_) return;
  loadTried_ = true;
  if (controllerPath.empty()) return;
  std::string error;
  controller_ = loadController(controllerPath, &error);
  if (!controller_) {
    log::error("animator of '" + object().path() + "': " + error);
    return;
  }
  enter(controller_->state(controller_->defaultState));
}

void Animator::setTrigger(std::string_view name) {
  wakeForChange();
  ensureLoaded();
  if (Trace& trace = engine().trace(); trace.enabled()) trace.emit("trigger", {{"obj", object().path()}, {"name", name}});
  const AnimatorState* target = controller_ ? controller_->triggerTarget(name) : nullptr;
  if (!target) {
    unknown_.emplace_back(name);
    return;
  }
  enter(target);
}

bool Animator::play(std::string_view stateName) {
  wakeForChange();
  ensureLoaded();
  const AnimatorState* target = controller_ ? controller_->state(stateName) : nullptr;
  if (!target) return false;
  enter(target);
  return true;
}

void Animator::enter(const AnimatorState* state) {
  state_ = state;
  time_ = 0.f;
  loops_ = 0;
  ++entries_;
}

const std::string& Animator::stateName() const { return state_ ? state_->name : kNone; }

const std::string& Animator::clipName() const { return state_ ? state_->clip : kNone; }

float Animator::normalizedTime() const {
  settle();
  return state_ ? time_ / state_->length : 0.f;
}

bool Animator::fireEvents(float from, float to, bool includeEnd) {
  // Events in [from, to), or [from, to] at the end of a non-looping state. A listener may
  // move the animator to another state: the rest of this state's events are then dropped.
  const std::uint64_t entry = entries_;
  const AnimatorState* state = state_;
  for (const ClipEvent& e : state->events) {
    if (e.time < from) continue;
    if (e.time > to || (e.time == to && !includeEnd)) break;
    static std::vector<Listener> kept;
    std::vector<Listener> local;
    std::vector<Listener>& run = g_firingDepth > 0 ? local : kept;
    run = listeners_;
    struct Firing {
      std::vector<Listener>& run;
      // Lets go of the copies (and what they hold) when the event is over.
      ~Firing() {
        --g_firingDepth;
        run.clear();
      }
    } firing{run};
    ++g_firingDepth;
    for (Listener& l : run) {
      l.fn(e.name);
      if (entries_ != entry) return false;
    }
  }
  return true;
}

void Animator::advance(float seconds) {
  wakeForChange();
  run(seconds);
}

void Animator::run(float seconds) {
  if (!state_) return;
  const float step = seconds * state_->speed;
  if (!(step > 0.f)) return;
  const float length = state_->length;

  if (!state_->loop) {
    if (time_ >= length) return;  // holding the last pose
    const float to = time_ + step;
    if (to < length) {
      if (fireEvents(time_, to, false)) time_ = to;
      return;
    }
    if (!fireEvents(time_, length, true)) return;
    time_ = length;
    if (!state_->next.empty()) enter(controller_->state(state_->next));
    return;
  }

  float to = time_ + step;
  if (to < length) {
    if (fireEvents(time_, to, false)) time_ = to;
    return;
  }
  // Wrapping: the rest of this loop, whole loops, then the start of the last one. A step too
  // long to count in floats (an infinite frame time) counts as the most loops a step may make
  // and leaves the state at the start of a loop, never at a time that is not a number.
  const bool countable = std::isfinite(to);
  const float whole = countable ? std::floor(to / length) : kMaxLoopsCounted;
  const int loops = static_cast<int>(std::min(whole, kMaxLoopsCounted));
  const float rest = countable ? to - whole * length : 0.f;
  // An event at the very end of a loop fires with that loop, before the next one begins.
  if (!fireEvents(time_, length, true)) return;
  const int replayed = std::min(loops - 1, kMaxLoopsPerStep);
  for (int i = 0; i < replayed; ++i)
    if (!fireEvents(0.f, length, true)) return;
  // The count stops at the largest int rather than wrapping to a negative number.
  loops_ = loops_ > std::numeric_limits<int>::max() - loops ? std::numeric_limits<int>::max() : loops_ + loops;
  if (!fireEvents(0.f, rest, false)) return;
  time_ = std::clamp(rest, 0.f, length);
}

Animator::ListenerId Animator::addEventListener(EventListener listener) {
  const ListenerId id = nextListener_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void Animator::removeEventListener(ListenerId id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; }),
                   listeners_.end());
}

}  // namespace engine::animation
