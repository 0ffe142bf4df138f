// AfterEveryDraw: calls a component's method at the end of every frame, after the draw and
// before the next frame's steps, for as long as the component lives and its object is active.
//
// Feedback that changes what is drawn (a shaken camera, a model held in a hit-stop) puts the
// game's own values back here, so nothing the game reads in a later step ever sees them. One
// delayed task per call, made once; it alternates an end-of-frame wait with a next-frame wait.
#pragma once

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/refs.h"

namespace Game::Scripts::Feel {

template <class T>
void AfterEveryDraw(T& owner, void (T::*method)()) {
  engine::Ref<T> self(&owner);
  bool atEnd = false;
  owner.engine().tasks().start(owner, [self, method, atEnd]() mutable -> engine::Wait {
    T* o = self.get();
    if (!o) return engine::Wait::done();
    if (atEnd) (o->*method)();
    atEnd = !atEnd;
    return atEnd ? engine::Wait::endOfFrame() : engine::Wait::nextFrame();
  });
}

}  // namespace Game::Scripts::Feel
