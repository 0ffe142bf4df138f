// Sleeping components (Engine::sleep): out of the step lists until their wake rule fires.
#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/guarded.h"

namespace engine {

namespace {

bool later(const Sleepers::Mark& a, const Sleepers::Mark& b) { return a.path > b.path; }
bool earlier(const Sleepers::Mark& a, const Sleepers::Mark& b) { return a.path < b.path; }

double alongOf(const Vec3& position, const Quat& rotation) {
  const Vec3 forward = rotation * Vec3::forward();
  return double(position.x) * forward.x + double(position.y) * forward.y + double(position.z) * forward.z;
}

// A margin for the rounding of the sleeper's own measure of the distance, so it never wakes late.
double margin(float distance) { return 1e-3 * (1.0 + double(distance)); }

bool stale(const Sleepers& s, const Sleepers::Mark& m) {
  const Sleepers::Sleeper& other = s.sleepers[m.sleeper];
  return !other.component || other.generation != m.generation;
}

// Marks of sleepers woken otherwise stay in a heap until the traveller passes them; one that
// stands still while sleepers come and go would pile them up, so they are dropped now and then.
template <class Order>
void dropStale(const Sleepers& s, std::vector<Sleepers::Mark>& heap, std::size_t sleeping, Order order) {
  if (heap.size() <= 2 * sleeping + 64) return;
  heap.erase(std::remove_if(heap.begin(), heap.end(), [&](const Sleepers::Mark& m) { return stale(s, m); }), heap.end());
  std::make_heap(heap.begin(), heap.end(), order);
}

template <class Order>
void pushMark(std::vector<Sleepers::Mark>& heap, const Sleepers::Mark& mark, Order order) {
  heap.push_back(mark);
  std::push_heap(heap.begin(), heap.end(), order);
}

// A free record of `pool`, the last freed first, or a new one.
template <class T>
std::uint32_t takeRecord(std::vector<T>& pool, std::vector<std::uint32_t>& free) {
  if (!free.empty()) {
    const std::uint32_t at = free.back();
    free.pop_back();
    return at;
  }
  pool.emplace_back();
  return static_cast<std::uint32_t>(pool.size() - 1);
}

}  // namespace

bool Engine::sleep(Component& c, const WakeRule& rule) {
  const bool band = rule.advance > 0.f || rule.retreat > 0.f;
  const bool bandKept = !(rule.advance < 0.f) && !(rule.retreat < 0.f) && rule.travel == 0.f;
  if (asleep(c) || (band && !(rule.traveller && bandKept)) ||
      (!band && (rule.traveller ? !(rule.travel > 0.f) : rule.travel != 0.f)) || rule.watchedCount < 0 ||
      rule.watchedCount + (rule.watchedComponent ? 1 : 0) > Sleepers::kMostWatched)
    return false;
  // Only steps it would run can be owed: it must be in the update list and running now.
  if (rule.owesUpdates && (c.stepPlace_[StepLists::kUpdate] == Component::kNoStepPlace || !c.started_ ||
                           !c.enabled_ || !c.objectActive_))
    return false;
  Sleepers& s = sleepers_;
  std::uint32_t traveller = Sleepers::kNone;
  if (rule.traveller) {
    traveller = 0;
    while (traveller < s.travellers.size() && s.travellers[traveller].transform != rule.traveller) ++traveller;
  }
  if (rule.traveller && traveller == s.travellers.size()) {
    Sleepers::Traveller t;
    t.transform = rule.traveller;
    t.last = rule.traveller->position();
    t.rotation = rule.traveller->rotation();
    t.along = alongOf(t.last, t.rotation);
    s.travellers.push_back(std::move(t));
    carryTraveller(*rule.traveller);
  }
  const std::uint32_t slot = takeRecord(s.sleepers, s.freeSleepers);
  Sleepers::Sleeper& sleeper = s.sleepers[slot];
  sleeper.component = &c;
  sleeper.traveller = traveller;
  sleeper.linkCount = 0;
  // Each watched thing keeps the head of its list of watchers; only that list changes.
  auto watch = [&](std::uint32_t& head) {
    const std::uint32_t link = takeRecord(s.links, s.freeLinks);
    s.links[link] = {&head, slot, Sleepers::kNone, head};
    if (head != Sleepers::kNone) s.links[head].prev = link;
    head = link;
    sleeper.links[sleeper.linkCount++] = link;
  };
  for (int i = 0; i < rule.watchedCount; ++i) watch(rule.watched[i]->sleepWatchers_);
  if (rule.watchedComponent) watch(rule.watchedComponent->sleepWatchers_);
  sleeper.owes = rule.owesUpdates;
  if (sleeper.owes) {
    sleeper.owedFrom = time_.frameCount + (updateRanThisFrame(c) ? 1 : 0);
    sleeper.owedUntil = Sleepers::kNotFrozen;
    ++s.debtors;
  }
  c.sleepSlot_ = slot;
  steps_.refresh(c);
  if (traveller == Sleepers::kNone) return true;
  Sleepers::Traveller& t = s.travellers[traveller];
  const std::size_t sleeping = sleepingCount();
  if (!band) {
    dropStale(s, t.marks, sleeping, later);
    pushMark(t.marks, {t.path + double(rule.travel) - margin(rule.travel), slot, sleeper.generation}, later);
    return true;
  }
  // Infinite sides are left out: nothing can pass them.
  if (rule.advance > 0.f && std::isfinite(rule.advance)) {
    dropStale(s, t.ahead, sleeping, later);
    pushMark(t.ahead, {t.along + double(rule.advance) - margin(rule.advance), slot, sleeper.generation}, later);
  }
  if (rule.retreat > 0.f && std::isfinite(rule.retreat)) {
    dropStale(s, t.behind, sleeping, earlier);
    pushMark(t.behind, {t.along - double(rule.retreat) + margin(rule.retreat), slot, sleeper.generation}, earlier);
  }
  return true;
}

bool Engine::updateRanThisFrame(const Component& c) const {
  switch (steps_.updatePhase) {
    case StepLists::UpdatePhase::kBefore: return false;
    case StepLists::UpdatePhase::kRunning: return c.stepPlace_[StepLists::kUpdate] <= steps_.updateCursor;
    case StepLists::UpdatePhase::kDone: return true;
  }
  return true;
}

std::uint64_t Engine::owedEnd(const Sleepers::Sleeper& sleeper) const {
  if (sleeper.owedUntil != Sleepers::kNotFrozen) return sleeper.owedUntil;
  return time_.frameCount + (updateRanThisFrame(*sleeper.component) ? 1 : 0);
}

void Engine::refreshDebtor(Component& c) {
  Sleepers::Sleeper& sleeper = sleepers_.sleepers[c.sleepSlot_];
  const bool couldRun = c.started_ && c.enabled_ && c.objectActive_;
  if (!couldRun) {
    if (sleeper.owedUntil == Sleepers::kNotFrozen) sleeper.owedUntil = owedEnd(sleeper);
  } else if (sleeper.owedUntil != Sleepers::kNotFrozen) {
    wakeSleeper(c.sleepSlot_);
  }
}

void Engine::payOwed(Sleepers::Sleeper& sleeper) {
  Sleepers& s = sleepers_;
  Component& c = *sleeper.component;
  const std::uint64_t now = time_.frameCount;
  const std::uint64_t end = owedEnd(sleeper);
  const std::uint64_t from = sleeper.owedFrom;
  if (from >= end) return;
  // Marked paid first: whatever the catch-up calls finds nothing more owed.
  sleeper.owedFrom = end;
  const std::uint64_t loggedEnd = std::min(end, now);
  if (from < loggedEnd) {
    const std::span<const float> missed(s.updateLog.data() + (from - s.updateLogBase), loggedEnd - from);
    detail::guarded("onCatchUp", c, [&] { c.onCatchUp(missed); });
  }
  if (end == now + 1) {
    const float current = time_.deltaTime;
    detail::guarded("onCatchUp", c, [&] { c.onCatchUp(std::span<const float>(&current, 1)); });
  }
}

void Engine::logUpdateTime() {
  Sleepers& s = sleepers_;
  if (s.debtors == 0) {
    s.updateLog.clear();
    return;
  }
  if (s.updateLog.size() >= Sleepers::kMostLoggedFrames) {
    // The frame just ended is over: paying now settles every debt up to it.
    for (Sleepers::Sleeper& sleeper : s.sleepers)
      if (sleeper.component && sleeper.owes) payOwed(sleeper);
    s.updateLog.clear();
    return;
  }
  if (s.updateLog.empty()) s.updateLogBase = time_.frameCount;
  s.updateLog.push_back(time_.deltaTime);
}

void Engine::carryTraveller(const Transform& t) {
  for (const Transform* link = &t; link; link = link->parent()) link->carriesTraveller_ = true;
}

void Engine::wake(Component& c) {
  if (asleep(c)) wakeSleeper(c.sleepSlot_);
}

void Engine::wakeSleeper(std::uint32_t slot, bool pay) {
  Sleepers& s = sleepers_;
  Sleepers::Sleeper& sleeper = s.sleepers[slot];
  if (sleeper.owes) {
    if (pay) payOwed(sleeper);
    sleeper.owes = false;
    --s.debtors;
  }
  for (int i = 0; i < sleeper.linkCount; ++i) {
    const std::uint32_t link = sleeper.links[i];
    Sleepers::Link& l = s.links[link];
    if (l.prev != Sleepers::kNone)
      s.links[l.prev].next = l.next;
    else
      *l.head = l.next;
    if (l.next != Sleepers::kNone) s.links[l.next].prev = l.prev;
    l = {};
    s.freeLinks.push_back(link);
  }
  Component* c = sleeper.component;
  sleeper.component = nullptr;
  sleeper.linkCount = 0;
  ++sleeper.generation;  // its mark in the traveller's heap is now stale
  s.freeSleepers.push_back(slot);
  c->sleepSlot_ = Sleepers::kNone;
  steps_.refresh(*c);
}

void Engine::componentWatchersTouched(const Component& c) {
  while (c.sleepWatchers_ != Sleepers::kNone) wakeSleeper(sleepers_.links[c.sleepWatchers_].sleeper);
}

void Engine::sleepersTouched(const Transform& t) {
  while (t.sleepWatchers_ != Sleepers::kNone) wakeSleeper(sleepers_.links[t.sleepWatchers_].sleeper);
  if (t.carriesTraveller_)
    for (Sleepers::Traveller& traveller : sleepers_.travellers) travellerMoved(traveller);
}

void Engine::travellerMoved(Sleepers::Traveller& t) {
  const Vec3 now = t.transform->position();
  const Quat turn = t.transform->rotation();
  // The path run is never shorter than the straight line from where a sleeper fell asleep.
  t.path += double(distance(now, t.last));
  t.last = now;
  const bool turned = !(turn == t.rotation);
  t.rotation = turn;
  t.along = alongOf(now, turn);
  // A write may have put the traveller under new parents: their writes move it too.
  carryTraveller(*t.transform);
  const bool lost = !std::isfinite(t.path) || !std::isfinite(t.along);
  // Pops and wakes while the heap's first mark is passed.
  auto wakePassed = [&](std::vector<Sleepers::Mark>& heap, auto order, auto passed) {
    while (!heap.empty() && (turned || lost || passed(heap.front().path))) {
      std::pop_heap(heap.begin(), heap.end(), order);
      const Sleepers::Mark m = heap.back();
      heap.pop_back();
      if (!stale(sleepers_, m)) wakeSleeper(m.sleeper);
    }
  };
  wakePassed(t.marks, later, [&](double mark) { return mark <= t.path; });
  wakePassed(t.ahead, later, [&](double mark) { return mark <= t.along; });
  wakePassed(t.behind, earlier, [&](double mark) { return mark >= t.along; });
}

void Engine::dropTravellers() {
  // Sleepers that name no traveller are not the travellers' to wake.
  for (std::uint32_t slot = 0; slot < sleepers_.sleepers.size(); ++slot)
    if (sleepers_.sleepers[slot].component && sleepers_.sleepers[slot].traveller != Sleepers::kNone) wakeSleeper(slot);
  sleepers_.travellers.clear();
}

}  // namespace engine
