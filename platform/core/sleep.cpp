// Sleeping components (Engine::sleep): out of the step lists until their wake rule fires.
#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace engine {

namespace {

bool later(const Sleepers::Mark& a, const Sleepers::Mark& b) { return a.path > b.path; }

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
  if (asleep(c) || !rule.traveller || rule.watchedCount < 0 || rule.watchedCount > Sleepers::kMostWatched ||
      !(rule.travel > 0.f))
    return false;
  Sleepers& s = sleepers_;
  std::uint32_t traveller = 0;
  while (traveller < s.travellers.size() && s.travellers[traveller].transform != rule.traveller) ++traveller;
  if (traveller == s.travellers.size()) {
    Sleepers::Traveller t;
    t.transform = rule.traveller;
    t.last = rule.traveller->position();
    t.rotation = rule.traveller->rotation();
    s.travellers.push_back(std::move(t));
    carryTraveller(*rule.traveller);
  }
  const std::uint32_t slot = takeRecord(s.sleepers, s.freeSleepers);
  Sleepers::Sleeper& sleeper = s.sleepers[slot];
  sleeper.component = &c;
  sleeper.traveller = traveller;
  sleeper.linkCount = 0;
  for (int i = 0; i < rule.watchedCount; ++i) {
    Transform* t = const_cast<Transform*>(rule.watched[i]);  // only its list of watchers changes
    const std::uint32_t link = takeRecord(s.links, s.freeLinks);
    s.links[link] = {t, slot, Sleepers::kNone, t->sleepWatchers_};
    if (t->sleepWatchers_ != Sleepers::kNone) s.links[t->sleepWatchers_].prev = link;
    t->sleepWatchers_ = link;
    sleeper.links[sleeper.linkCount++] = link;
  }
  // A margin for the rounding of the sleeper's own measure of the distance, so it never wakes late.
  Sleepers::Traveller& t = s.travellers[traveller];
  // Marks of sleepers woken otherwise stay in the heap until the path passes them; a traveller
  // that stands still while sleepers come and go would pile them up, so drop them now and then.
  if (t.marks.size() > 2 * sleepingCount() + 64) {
    t.marks.erase(std::remove_if(t.marks.begin(), t.marks.end(),
                                 [&](const Sleepers::Mark& m) {
                                   const Sleepers::Sleeper& other = s.sleepers[m.sleeper];
                                   return !other.component || other.generation != m.generation;
                                 }),
                  t.marks.end());
    std::make_heap(t.marks.begin(), t.marks.end(), later);
  }
  const double mark = t.path + double(rule.travel) - 1e-3 * (1.0 + double(rule.travel));
  t.marks.push_back({mark, slot, sleeper.generation});
  std::push_heap(t.marks.begin(), t.marks.end(), later);
  c.sleepSlot_ = slot;
  refreshSteps(c);
  return true;
}

void Engine::carryTraveller(const Transform& t) {
  for (const Transform* link = &t; link; link = link->parent()) link->carriesTraveller_ = true;
}

void Engine::wake(Component& c) {
  if (asleep(c)) wakeSleeper(c.sleepSlot_);
}

void Engine::wakeSleeper(std::uint32_t slot) {
  Sleepers& s = sleepers_;
  Sleepers::Sleeper& sleeper = s.sleepers[slot];
  for (int i = 0; i < sleeper.linkCount; ++i) {
    const std::uint32_t link = sleeper.links[i];
    Sleepers::Link& l = s.links[link];
    if (l.prev != Sleepers::kNone)
      s.links[l.prev].next = l.next;
    else
      l.transform->sleepWatchers_ = l.next;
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
  refreshSteps(*c);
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
  // A write may have put the traveller under new parents: their writes move it too.
  carryTraveller(*t.transform);
  while (!t.marks.empty() && (turned || t.marks.front().path <= t.path || !std::isfinite(t.path))) {
    std::pop_heap(t.marks.begin(), t.marks.end(), later);
    const Sleepers::Mark m = t.marks.back();
    t.marks.pop_back();
    const Sleepers::Sleeper& sleeper = sleepers_.sleepers[m.sleeper];
    if (sleeper.component && sleeper.generation == m.generation) wakeSleeper(m.sleeper);
  }
}

void Engine::dropTravellers() {
  for (std::uint32_t slot = 0; slot < sleepers_.sleepers.size(); ++slot)
    if (sleepers_.sleepers[slot].component) wakeSleeper(slot);
  sleepers_.travellers.clear();
}

}  // namespace engine
