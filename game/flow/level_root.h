// The root of the running level's objects, as the flow's components see it from their own
// object: the nearest ancestor that carries the `Gameplay` scene object, or, in a scene without
// one, the topmost ancestor. Everything the level laid out is below it, and nothing of another
// level or of the template store is.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/engine.h"

namespace Game::Scripts::Flow {

engine::Object& LevelRootOf(engine::Object& object);
// Calls `fn` for `root` and every object below it, inactive ones included, parents first.
void ForEachBelow(engine::Object& root, const std::function<void(engine::Object&)>& fn);

// The finds of the engine see the loaded scenes only: below a root elsewhere, the lists are walked.
bool FindsSeeBelow(const engine::Object& root);
bool IsAtOrBelow(const engine::Object& o, const engine::Object& root);

// Calls `fn` for every T on `root` and below it, inactive ones included, in the order
// ForEachBelow meets them. Taken from the engine's index of T, not a walk of everything below:
// a level holds some ten objects for each animator.
template <class T, class Fn>
void ForEachComponentBelow(engine::Object& root, Fn&& fn) {
  if (!FindsSeeBelow(root)) {
    ForEachBelow(root, [&](engine::Object& o) { o.forEachComponent<T>(fn); });
    return;
  }
  std::vector<T*> all;
  root.engine().findAll<T>(all, true);
  for (T* c : all)
    if (IsAtOrBelow(c->object(), root)) fn(*c);
}

}  // namespace Game::Scripts::Flow
