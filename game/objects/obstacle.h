// Obstacles: hazards on the track. A saw damages the player by `damage` at every collision
// that begins (a lasting contact only once); anything else colliding with it is ignored, and
// so is an object tagged "Player" that carries no Player component.
#pragma once

#include "game/objects/movers.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"

namespace Game::Scripts::Obstacle {

class Obstacle : public engine::Component {
 public:
  template <class T>
  static void declareObstacleFields(engine::FieldList<T>& f) {
    f.add("damage", &Obstacle::damage);
  }

  int Damage() const { return damage; }

 protected:
  // A mover belonging to the obstacle; nothing sets or reads it.
  engine::Ref<Game::Scripts::Movor> Movor;
  int damage = 2;
};

class Saw : public Obstacle {
  ENGINE_COMPONENT(Saw)
 public:
  static void declareFields(engine::FieldList<Saw>& f) { declareObstacleFields(f); }

  void onCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace Game::Scripts::Obstacle
