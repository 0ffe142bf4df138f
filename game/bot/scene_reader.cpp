/*
 * Fills the planner's input from the live scene. The player is read first, since its parent gives
 * the space in which every item is then measured; each tag is then searched in turn and every
 * usable object becomes one flat band. Only the fields read here are written, so lateralSpeed,
 * laneStep, margin and horizonRows keep the caller's values.
 */
#include "game/bot/scene_reader.h"

#include <algorithm>
#include <cmath>

#include "game/characters/enemy.h"
#include "game/objects/movers.h"
#include "game/player/player.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"

namespace Game::Bot {

namespace {

struct Box {
  engine::Vec3 min, max;
  // Until the first point arrives min and max mean nothing, so callers test this before using
  // them.
  bool empty = true;
  void add(engine::Vec3 p) {
    if (empty) {
      min = max = p;
      empty = false;
      return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
};

// The colliders of an object, as a box in `space` (the track's; none: the world).
Box collidersIn(const engine::Object& object, const engine::Transform* space) {
  Box box;
  for (engine::Collider* c : object.getAll<engine::Collider>()) {
    // An object whose colliders are all skipped here gives an empty box, and addItems then leaves
    // it out.
    if (!c->takesPart()) continue;
    const engine::physics::Aabb b = c->bounds();
    // All eight corners are needed: in a rotated space the two extreme corners alone need not
    // enclose the box. The result may be larger than the collider, but not smaller than its
    // bounds.
    for (int i = 0; i < 8; ++i) {
      const engine::Vec3 corner{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
      box.add(space ? space->inverseTransformPoint(corner) : corner);
    }
  }
  return box;
}

engine::Vec3 toSpace(const engine::Transform* space, engine::Vec3 world) {
  return space ? space->inverseTransformPoint(world) : world;
}

void addItems(engine::Engine& engine, const char* tag, PlanItem::Kind kind, const engine::Transform* space,
              std::vector<PlanItem>* out) {
  for (engine::Object* o : engine.findAllWithTag(tag)) {
    if (o->isMarkedForDestruction()) continue;
    Box box = collidersIn(*o, space);
    if (box.empty) continue;
    PlanItem item;
    item.kind = kind;
    if (kind == PlanItem::Kind::Enemy) {
      auto* enemy = o->get<Game::Scripts::Character::Enemy>();
      if (!enemy || enemy->GetHp() <= 0) continue;
      item.number = enemy->GetHp();
    }
    if (kind == PlanItem::Kind::Hazard) {
      // A swing: the box at rest moved to both ends of the swing.
      if (auto* swing = o->getInChildren<Game::Scripts::Oscillator>()) {
        const engine::Vec3 here = toSpace(space, o->transform().position());
        const engine::Vec3 centre = toSpace(space, swing->SwingCentre());
        const engine::Vec3 reach = swing->SwingReach();
        // Moves the box from where the saw is now to the middle of its swing, so the band does not
        // depend on the moment of reading. Across the track, a box from 0.5 to 1.5 with the saw at
        // 1, the centre at 0 and a reach of 2 becomes -0.5 to 0.5, then -2.5 to 2.5.
        const engine::Vec3 shift = centre - here;
        box.min = box.min + shift - reach;
        box.max = box.max + shift + reach;
      }
      // A spin: the circle the blade's box sweeps about its centre, across and up.
      if (o->getInChildren<Game::Scripts::Rotor>()) {
        const float cx = (box.min.x + box.max.x) * 0.5f, cy = (box.min.y + box.max.y) * 0.5f;
        const float hx = (box.max.x - box.min.x) * 0.5f, hy = (box.max.y - box.min.y) * 0.5f;
        // Half the box's diagonal, the farthest a corner gets from the centre. Halves of 0.6 and
        // 0.8 give 1.0, so the band across grows from 1.2 to 2.0.
        const float r = std::sqrt(hx * hx + hy * hy);
        box.min.x = std::min(box.min.x, cx - r);
        box.max.x = std::max(box.max.x, cx + r);
        box.min.y = std::min(box.min.y, cy - r);
        box.max.y = std::max(box.max.y, cy + r);
      }
    }
    item.xMin = box.min.x;
    item.xMax = box.max.x;
    item.zMin = box.min.z;
    item.zMax = box.max.z;
    out->push_back(item);
  }
}

}  // namespace

bool readScene(engine::Engine& engine, PlanInput* out) {
  using Game::Scripts::Character::Player;
  Player* player = Player::Instance();
  if (!player) return false;
  const engine::Transform* space = player->transform().parent();
  const engine::Vec3 at = player->transform().localPosition();
  out->x = at.x;
  out->z = at.z;
  out->hp = player->GetHp();
  // The planner divides by this speed, so it must stay above zero even when the player stands
  // still.
  out->speed = std::max(0.1f, player->speed);
  // Lanes stop 0.1 short of the tighter steering limit. A range of 0.1 or less gives 0, which
  // leaves the planner one lane, in the middle.
  out->laneLimit = std::max(0.f, std::min(player->runRange, Player::kSteerClamp) - 0.1f);
  const Box self = collidersIn(player->object(), space);
  if (!self.empty) {
    out->halfWidth = (self.max.x - self.min.x) * 0.5f;
    out->halfDepth = (self.max.z - self.min.z) * 0.5f;
  }
  // The caller may pass the same input again, so items from an earlier reading must go first.
  out->items.clear();
  addItems(engine, "Glove", PlanItem::Kind::Glove, space, &out->items);
  addItems(engine, "Enemy", PlanItem::Kind::Enemy, space, &out->items);
  addItems(engine, "Saw", PlanItem::Kind::Hazard, space, &out->items);
  return true;
}

}  // namespace Game::Bot
