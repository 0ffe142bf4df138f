// AfterDraw: where feedback that changed what is drawn (a shaken camera, a model held in a
// hit-stop) puts the game's own values back, right after the draw.
//
// It is an engine system, added to the engine the first time a component asks for it (at the
// level's start, after the front-end's renderer), so its draw step comes after the renderer's
// in step 9 of the frame and before anything of step 10 (the end-of-frame waits, where a coin's
// flight aims through the camera) or of the next frame reads those values.
//
//   AfterDraw::Until<T, &T::Method>(owner)   calls owner.Method() after each draw until it
//                                            answers false or the component is destroyed
// A component asks once per effect and keeps its own flag, so it is listed at most once. The
// list keeps its room, so a frame adds no allocation; a frame without an effect costs nothing.
// Main thread only.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/system.h"

namespace Game::Scripts::Feel {

class AfterDraw final : public engine::EngineSystem {
 public:
  using Undo = bool (*)(engine::Component&);

  template <class T, bool (T::*Method)()>
  static void Until(T& owner) {
    Of(owner.engine()).Add(owner.id(), [](engine::Component& c) { return (static_cast<T&>(c).*Method)(); });
  }

  void draw(engine::Engine& engine) override;
  void componentDestroyed(engine::ComponentId id) override;

  std::size_t Listed() const { return entries_.size(); }
  static AfterDraw& Of(engine::Engine& engine);

 private:
  struct Entry {
    engine::ComponentId owner;
    Undo undo;
  };
  void Add(engine::ComponentId owner, Undo undo);

  std::vector<Entry> entries_;
};

}  // namespace Game::Scripts::Feel
