/*
 * Lets the start of a contact through to damage only when the tag, the other object and its Player
 * component all check out.
 */
#include "game/objects/obstacle.h"

#include "game/player/player.h"
#include "platform/physics/collider.h"

namespace Game::Scripts::Obstacle {

void Saw::onCollisionEnter(const engine::Collision& collision) {
  if (!collision.compareTag("Player")) return;
  engine::Object* other = collision.otherObject();
  if (!other) return;
  if (auto* player = other->get<Game::Scripts::Character::Player>()) player->GetDamaged(damage);
}

}  // namespace Game::Scripts::Obstacle
