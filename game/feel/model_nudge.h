// ModelNudge: moves a character's model for the draw only, and puts it back after.
//
// A character's model is the children of its root; the root keeps the collider, the tag and
// everything the rules read. Take() notes the children and where they stand; Offset() moves
// them all by one offset in the root's own axes, and PutBack() returns them to where they were
// taken. A feedback effect offsets the model in a late step and puts it back right after the
// draw (after_draw.h), so nothing else ever sees it moved. Parts destroyed meanwhile are
// skipped. A part that carries a LabelPlate (the character's number) is not moved itself: the
// plate is told the offset (LabelPlate::SetNudge) and keeps placing itself from there, and
// Rest() tells it the model is back. No allocation after Take(). Main thread only.
#pragma once

#include <vector>

#include "platform/core/refs.h"
#include "platform/math/vec.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace Game::Scripts {
class LabelPlate;
}

namespace Game::Scripts::Feel {

struct ModelNudge {
  struct Part {
    engine::ObjectRef part;
    engine::Vec3 basePosition{};
  };
  std::vector<Part> parts;
  engine::Ref<Game::Scripts::LabelPlate> plate;
  bool moved = false;      // the parts stand off their base now
  engine::Vec3 drawn{};    // the offset last applied (cleared by the owner each frame)

  void Take(engine::Engine& e, const engine::Object& root);
  void Offset(engine::Vec3 local);
  void PutBack();
  // No offset this frame: the plate goes back to its character's root.
  void Rest();
};

}  // namespace Game::Scripts::Feel
