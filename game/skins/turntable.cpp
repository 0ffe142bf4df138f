/*
 * Turns a model from the pose noted in Take, not from its current one, so angles neither add up
 * nor drift: Turn(30) followed by Turn(90) leaves it at 90 degrees.
 */
#include "game/skins/turntable.h"

#include "game/objects/label_plate.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace Game::Scripts::Skins {

void Turntable::Take(engine::Object& root) {
  // Without this, taking the same root again would note the turned pose as the original, and
  // another model would stay turned.
  PutBack();
  parts_.clear();
  engine::Engine& e = root.engine();
  for (engine::ObjectId id : root.transform().childIds())
    if (engine::Object* part = e.object(id); part && !part->get<Game::Scripts::LabelPlate>())
      parts_.push_back({part, part->transform().localPosition(), part->transform().localRotation()});
  taken_ = true;
}

void Turntable::Turn(float degrees) {
  if (!taken_) return;
  const engine::Quat turn = engine::Quat::angleAxis(degrees, engine::Vec3::up());
  for (const Part& held : parts_)
    if (engine::Object* part = held.part.get()) {
      // The place turns along with the rotation, so a part off the axis swings round the root
      // instead of spinning on the spot.
      part->transform().setLocalPosition(turn * held.position);
      part->transform().setLocalRotation(turn * held.rotation);
    }
}

void Turntable::PutBack() {
  if (!taken_) return;
  taken_ = false;
  for (const Part& held : parts_)
    if (engine::Object* part = held.part.get()) {
      part->transform().setLocalPosition(held.position);
      part->transform().setLocalRotation(held.rotation);
    }
}

}  // namespace Game::Scripts::Skins
