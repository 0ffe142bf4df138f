/*
 * Take() must come first, as Offset() and PutBack() both place the parts from the positions it
 * saved. PutBack() leaves the plate alone; Rest() is what clears the plate's nudge.
 */
#include "game/feel/model_nudge.h"

#include "game/objects/label_plate.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace Game::Scripts::Feel {

void ModelNudge::Take(engine::Engine& e, const engine::Object& root) {
  const std::vector<engine::ObjectId>& children = root.transform().childIds();
  parts.clear();
  parts.reserve(children.size());
  moved = false;
  plate = {};
  for (engine::ObjectId id : children)
    if (engine::Object* part = e.object(id)) {
      if (auto* p = part->get<Game::Scripts::LabelPlate>()) {
        plate = p;
        continue;
      }
      parts.push_back({part, part->transform().localPosition()});
    }
}

void ModelNudge::Offset(engine::Vec3 local) {
  // Placed from the saved base, not from where the part stands, so repeated calls replace the
  // offset and do not add up.
  for (Part& held : parts)
    if (engine::Object* part = held.part.get()) part->transform().setLocalPosition(held.basePosition + local);
  moved = true;
  drawn = local;
  if (auto* p = plate.get()) p->SetNudge(local);
}

void ModelNudge::Rest() {
  if (auto* p = plate.get()) p->SetNudge({});
}

void ModelNudge::PutBack() {
  // Without this, a call with no offset applied would overwrite positions set by others since
  // Take().
  if (!moved) return;
  moved = false;
  for (Part& held : parts)
    if (engine::Object* part = held.part.get()) part->transform().setLocalPosition(held.basePosition);
}

}  // namespace Game::Scripts::Feel
