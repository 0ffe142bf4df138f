/*
 * Moves a beaten enemy's model aside for the draw only. A contact claims a slot and fixes the
 * throw's direction, the late step advances each slot's clock and offsets its model, and the task
 * run after the draw puts the models back. thrown_ lets the late step leave early and task_ keeps
 * a second task from being started; the task clears both once no slot holds a live enemy.
 */
#include "game/feel/throw_aside.h"

#include <algorithm>

#include "game/characters/character_states.h"
#include "game/characters/enemy.h"
#include "game/feel/after_draw.h"
#include "game/player/player.h"
#include "platform/core/engine.h"
#include "platform/core/field_traits.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/render/render_components.h"

namespace Game::Scripts::Feel {

void ThrowAside::declareFields(engine::FieldList<ThrowAside>& f) {
  f.add("distance", &ThrowAside::distance);
  f.add("ahead", &ThrowAside::ahead);
  f.add("lift", &ThrowAside::lift);
  f.add("seconds", &ThrowAside::seconds);
}

void ThrowAside::onTriggerEnter(engine::Collider& other) {
  engine::Object& target = other.object();
  auto* enemy = target.get<Game::Scripts::Character::Enemy>();
  auto* player = object().get<Game::Scripts::Character::Player>();
  if (!enemy || !player || enemy->GetHp() > 0 || player->CurrentState() != player->AttackState.get()) return;
  for (const Throw& t : throws_)
    if (t.enemy.get() == &target) return;  // thrown already: a second contact changes nothing
  Throw& slot = throws_[static_cast<std::size_t>(next_)];
  next_ = (next_ + 1) % kThrown;
  // The slots form a ring, so a fifth throw reuses the first one. Its old model goes back before
  // Take points the slot at the new target.
  slot.model.PutBack();
  slot.enemy = &target;
  slot.model.Take(engine(), target);
  const float dx = target.transform().position().x - transform().position().x;
  // With equal x the enemy's own x picks the side: at -1 it flies to -1, at exactly 0 to +1.
  const float away = dx != 0.f ? dx : target.transform().position().x;
  slot.side = engine::Vec3{away < 0.f ? -1.f : 1.f, 0.f, 0.f};
  slot.elapsed = 0.f;
  thrown_ = true;
  // Its shadow would stay in the lane under the runner; the thrown body casts none.
  if (auto* shadow = target.get<engine::BlobShadow>()) shadow->darkness = 0.f;
}

void ThrowAside::onLateUpdate() {
  if (!thrown_) return;
  // Asked here, not in the contact: the engine is amid its physics step then.
  if (!task_) {
    task_ = true;
    AfterDraw::Until<ThrowAside, &ThrowAside::AfterDraw>(*this);
  }
  const float dt = engine().time().unscaledDeltaTime;
  for (Throw& t : throws_) {
    engine::Object* enemy = t.enemy.get();
    if (!enemy) continue;
    t.elapsed = std::min(t.elapsed + dt, seconds);
    const float u = seconds > 0.f ? t.elapsed / seconds : 1.f;
    const float out = u * (2.f - u);  // fast off the fist, easing out
    // With the default fields, halfway (u = 0.5) out is 0.75: 1.8 sideways, 1.125 ahead and the
    // full lift of 1.2. At u = 1 the lift is back to 0.
    t.world = t.side * (distance * out) + engine::Vec3{0.f, lift * 4.f * u * (1.f - u), ahead * out};
    // The nudge works in the root's own axes, so the world offset is turned back by the enemy's
    // rotation.
    t.model.Offset(enemy->transform().rotation().inverse() * t.world);
  }
}

bool ThrowAside::AfterDraw() {
  bool any = false;
  for (Throw& t : throws_) {
    t.model.PutBack();
    any = any || t.enemy.get();
  }
  task_ = any;
  thrown_ = any;
  return any;
}

engine::Vec3 ThrowAside::DrawnOffset(const engine::Object& enemy) const {
  for (const Throw& t : throws_)
    if (t.enemy.get() == &enemy) return t.world;
  return {};
}

}  // namespace Game::Scripts::Feel
