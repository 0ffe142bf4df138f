/*
 * Keeps running tweens and delayed calls in one list and advances them once per update. Creation
 * turns each kind of tween into a function of eased progress and appends it with a new id; handles
 * carry just that id, so each operation looks its entry up again. Update feeds progress to the
 * function, counts loops and fires completion. Ending or killing an entry merely marks it
 * finished, and the outermost update erases marked entries last, which lets callbacks start, kill
 * or pause tweens while the list is being walked.
 */
#include "platform/tween/tweens.h"

#include <algorithm>
#include <exception>

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace engine {

// ---- handle -----------------------------------------------------------------------------

namespace {
// Null when no engine is current; the handle methods then do nothing, and the two queries answer
// false.
Tweens* running() {
  Engine* e = Engine::current();
  return e ? &e->tweens() : nullptr;
}
}  // namespace

void TweenHandle::kill() const {
  if (auto* t = running()) t->kill(*this);
}
void TweenHandle::pause() const {
  if (auto* t = running()) t->pause(*this);
}
void TweenHandle::play() const {
  if (auto* t = running()) t->play(*this);
}
void TweenHandle::restart() const {
  if (auto* t = running()) t->restart(*this);
}
bool TweenHandle::isActive() const {
  auto* t = running();
  return t && t->isActive(*this);
}
bool TweenHandle::isPlaying() const {
  auto* t = running();
  return t && t->isPlaying(*this);
}
void TweenHandle::onComplete(std::function<void()> callback) const {
  if (auto* t = running()) t->setOnComplete(*this, std::move(callback));
}

// ---- tweens -----------------------------------------------------------------------------

TweenHandle Tweens::start(ObjectId target, float duration, Ease ease, int loops, bool unscaled,
                          std::function<void(float)> apply) {
  Entry e;
  e.id = nextId_++;
  e.target = target;
  e.hasTarget = !target.isNone();
  // A negative duration becomes 0, which update() treats as complete on the first step.
  e.duration = std::max(0.f, duration);
  e.ease = ease;
  // Zero loops would make no sense as a count, so it means one pass; negative values stay and mean
  // endless.
  e.loops = loops == 0 ? 1 : loops;
  e.unscaled = unscaled;
  e.createdFrame = frame_;
  // Held on the heap so that the function keeps its address when entries_ grows and moves its
  // entries.
  if (apply) e.apply = std::make_unique<const std::function<void(float)>>(std::move(apply));
  entries_.push_back(std::move(e));
  return TweenHandle(entries_.back().id);
}

TweenHandle Tweens::scale(Transform& target, ScaleOptions o) {
  Vec3 from = target.localScale();
  // The closure keeps the id, not the Transform reference, and resolves it on every step, so it
  // never touches a destroyed object.
  ObjectId id = target.object().id();
  return start(id, o.duration, o.ease, o.loops, o.unscaled, [id, from, to = o.to](float p) {
    if (Object* obj = detail::resolveObject(id)) obj->transform().setLocalScale(lerp(from, to, p));
  });
}

TweenHandle Tweens::move(Transform& target, MoveOptions o) {
  Vec3 from = o.local ? target.localPosition() : target.position();
  ObjectId id = target.object().id();
  return start(id, o.duration, o.ease, o.loops, o.unscaled, [id, from, to = o.to, local = o.local](float p) {
    if (Object* obj = detail::resolveObject(id)) {
      if (local)
        obj->transform().setLocalPosition(lerp(from, to, p));
      else
        obj->transform().setPosition(lerp(from, to, p));
    }
  });
}

TweenHandle Tweens::rotate(Transform& target, RotateOptions o) {
  Quat from = target.localRotation();
  ObjectId id = target.object().id();
  return start(id, o.duration, o.ease, o.loops, o.unscaled, [id, from, by = o.by](float p) {
    // Applied about the local axes, z then x then y, scaled by progress: a 360 degree turn
    // passes every angle on the way instead of collapsing to "no rotation".
    if (Object* obj = detail::resolveObject(id)) obj->transform().setLocalRotation(from * Quat::euler(by * p));
  });
}

TweenHandle Tweens::value(ObjectId target, ValueOptions o, std::function<void(float)> apply) {
  // Unlike an eased fraction, fn receives the interpolated value: from 10 to 20 at progress 0.25
  // gives 12.5.
  return start(target, o.duration, o.ease, o.loops, o.unscaled,
               [from = o.from, to = o.to, fn = std::move(apply)](float p) { fn(from + (to - from) * p); });
}

TweenHandle Tweens::delayedCall(float seconds, std::function<void()> callback) {
  Entry e;
  e.id = nextId_++;
  e.isDelayedCall = true;
  e.duration = seconds;
  // Counted from the real time last stored by setFrame() or update(), not from a clock read here:
  // with realTime_ 10 and 2 seconds, it is due at 12.
  e.dueRealTime = realTime_ + seconds;
  e.createdFrame = frame_;
  e.unscaled = true;
  e.onComplete = std::move(callback);
  entries_.push_back(std::move(e));
  return TweenHandle(entries_.back().id);
}

// Entries are appended with rising ids and removed in place, so the list stays in id order.
Tweens::Entry* Tweens::find(std::uint64_t id) {
  // The binary search relies on ascending ids. The returned pointer holds only until an entry is
  // appended or erased, so look it up again after running a callback.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, std::uint64_t key) { return e.id < key; });
  return (it != entries_.end() && it->id == id) ? &*it : nullptr;
}

const Tweens::Entry* Tweens::find(std::uint64_t id) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const Entry& e, std::uint64_t key) { return e.id < key; });
  return (it != entries_.end() && it->id == id) ? &*it : nullptr;
}

void Tweens::update(std::uint64_t frame, float dt, float unscaledDt, double realTime) {
  // Stored before any callback runs, so that whatever a callback creates is stamped with this
  // frame and time.
  frame_ = frame;
  realTime_ = realTime;
  // Callbacks may start or kill tweens: walk by id over the entries present now. The list is
  // kept between frames, unless a callback runs this from inside another update.
  std::vector<std::uint64_t> local;
  std::vector<std::uint64_t>& ids = updateDepth_ > 0 ? local : ids_;
  ids.clear();
  ++updateDepth_;
  // Restores the depth on every way out, including an exception that the handlers below do not
  // catch.
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{updateDepth_};
  // An entry made in frame 10 is skipped while frame is 10 and first advances in frame 11.
  for (const auto& e : entries_)
    if (!e.finished && e.createdFrame < frame) ids.push_back(e.id);
  for (std::uint64_t id : ids) {
    Entry* e = find(id);
    // Checked again here because an earlier callback in this same walk may have killed or paused
    // the entry.
    if (!e || e->finished || e->paused) continue;
    if (e->isDelayedCall) {
      // Real-time waits use the same float margin as delayed tasks.
      if (realTime + 1e-6 >= e->dueRealTime) {
        e->finished = true;
        // Moved out before the call: the callback may append entries, which can move the list and
        // leave e dangling.
        auto cb = std::move(e->onComplete);
        if (cb) {
          try {
            cb();
          } catch (const std::exception& ex) {
            log::error(ex.what());
          }
        }
      }
      continue;
    }
    if (e->hasTarget && !detail::resolveObject(e->target)) {
      e->finished = true;  // the target died: stop quietly
      continue;
    }
    e->elapsed += e->unscaled ? unscaledDt : dt;
    // The small margin keeps rounding in the summed steps from costing an extra frame. With
    // duration 0.5 and steps of 0.2, elapsed reaches 0.2, 0.4, 0.6, and the third step ends the
    // loop.
    bool loopEnded = e->elapsed + 1e-6f >= e->duration;
    float linear = e->duration <= 0.f ? 1.f : std::min(1.f, e->elapsed / e->duration);
    // The function stays where it is while it runs, though the callback may add entries and
    // move the list (entries are only removed at the end of the outermost update); no copy of
    // it is made, which would allocate for any capture of some size.
    const std::function<void(float)>* apply = e->apply.get();
    // The last step of a loop passes exactly 1, whatever the frame length, so the curve is
    // evaluated at its end.
    float eased = evaluateEase(e->ease, loopEnded ? 1.f : linear);
    try {
      if (apply) (*apply)(eased);
    } catch (const std::exception& ex) {
      log::error(ex.what());
    }
    // The callback may have moved the list or killed this tween, so the old pointer is not used
    // again.
    e = find(id);
    if (!e || e->finished || !loopEnded) continue;
    ++e->loopsDone;
    // With loops 3, loopsDone 1 and 2 start over and 3 falls through to finish().
    if (e->loops < 0 || e->loopsDone < e->loops) {
      e->elapsed = 0.f;  // restart from the start value
      continue;
    }
    finish(*e);
  }
  // The depth is still 1 here in the outermost call, as Leave runs later. A nested call must not
  // erase, since the outer one may be inside a function owned by an entry.
  if (updateDepth_ == 1)
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.finished; }), entries_.end());
}

// Sets the frame and real time that tweens and delayed calls made before this frame's update are
// stamped with.
void Tweens::beginFrame(const Time& time) { setFrame(time.frameCount, time.realtimeSinceStartup); }

void Tweens::runFrameStep(const Time& time) {
  update(time.frameCount, time.deltaTime, time.unscaledDeltaTime, time.realtimeSinceStartup);
}

Tweens& installTweens(Engine& engine) {
  if (engine.hasTweens()) return engine.tweens();
  auto made = std::make_unique<Tweens>();
  // Taken before the pointer is moved away; handing over ownership does not move the object
  // itself.
  Tweens& tweens = *made;
  engine.handInTweens(std::move(made), tweens);
  return tweens;
}

// Marks the entry finished before the callback, so its handle already reads as inactive there. The
// entry must not be touched after cb(), which may have moved the list.
void Tweens::finish(Entry& e) {
  e.finished = true;
  auto cb = std::move(e.onComplete);
  if (cb) {
    try {
      cb();
    } catch (const std::exception& ex) {
      log::error(ex.what());
    }
  }
}

// Only sets the mark, so it may be called from any callback; the completion callback is not run.
void Tweens::kill(TweenHandle h) {
  if (Entry* e = find(h.id())) e->finished = true;
}
// The due time of a delayed call does not shift while it is paused.
void Tweens::pause(TweenHandle h) {
  if (Entry* e = find(h.id())) e->paused = true;
}
void Tweens::play(TweenHandle h) {
  if (Entry* e = find(h.id())) e->paused = false;
}
void Tweens::restart(TweenHandle h) {
  Entry* e = find(h.id());
  if (!e || e->finished) return;
  e->paused = false;
  e->elapsed = 0.f;
  e->loopsDone = 0;
  if (e->isDelayedCall) {
    e->dueRealTime = realTime_ + e->duration;
  } else if (e->apply) {
    // Applies the start of the curve at once instead of waiting for the next update. This comes
    // last because the function may append entries and invalidate e.
    const std::function<void(float)>* apply = e->apply.get();
    (*apply)(evaluateEase(e->ease, 0.f));
  }
}
bool Tweens::isActive(TweenHandle h) const {
  const Entry* e = find(h.id());
  return e && !e->finished;
}
bool Tweens::isPlaying(TweenHandle h) const {
  const Entry* e = find(h.id());
  return e && !e->finished && !e->paused;
}
void Tweens::setOnComplete(TweenHandle h, std::function<void()> cb) {
  if (Entry* e = find(h.id())) e->onComplete = std::move(cb);
}
std::size_t Tweens::activeCount() const {
  std::size_t n = 0;
  // Finished entries can linger until the next cleanup, so entries_.size() would count too many;
  // paused ones do count.
  for (const auto& e : entries_) n += e.finished ? 0 : 1;
  return n;
}

}  // namespace engine
