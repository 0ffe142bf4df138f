#include "game/level/outcome.h"

#include "game/characters/character_states.h"
#include "game/characters/enemy.h"
#include "game/player/attack_boss_state.h"
#include "game/player/player.h"
#include "platform/core/engine.h"
#include "platform/core/refs.h"

namespace Game {
namespace {

// The object tagged "Boss", found again only when the engine's structure version (which moves
// with every tag, activity and scene change, and is unique across engines) has moved since.
// The runner and the flow ask every frame; a find by tag would cost each of them a list.
engine::Object* TaggedBoss(engine::Engine& engine) {
  static std::uint64_t version = 0;
  static engine::ObjectRef boss;
  if (version == 0 || version != engine.structureVersion()) {
    boss = engine.findWithTag("Boss");
    version = engine.structureVersion();
  }
  return boss.get();
}

}  // namespace

const char* outcomeName(LevelOutcome::Kind kind) {
  switch (kind) {
    case LevelOutcome::Running: return "running";
    case LevelOutcome::Won: return "won";
    case LevelOutcome::Lost: return "lost";
  }
  return "running";
}

LevelOutcome currentOutcome(engine::Engine& engine) {
  using namespace Game::Scripts::Character;
  LevelOutcome out;
  Player* player = Player::Instance();
  if (!player) return out;
  out.playerHp = player->GetHp();

  // A number at 0 or below is a death even in the frame in which a late return from an attack
  // has put the player back into its MoveState for one step.
  const bool dead = player->CurrentState() == player->DieState.get() || player->GetHp() <= 0;
  AttackBossState* fight = player->BossFight();
  const bool beaten = fight && player->CurrentState() == fight &&
                      fight->SubState() == AttackBossState::State::GetDamaged;
  if (dead || beaten) {
    out.kind = LevelOutcome::Lost;
    out.decided = true;
    return out;
  }
  if (engine::Object* bossObject = TaggedBoss(engine))
    if (Enemy* boss = bossObject->get<Enemy>(); boss && boss->GetHp() <= 0) {
      out.kind = LevelOutcome::Won;
      out.decided = true;
    }
  return out;
}

}  // namespace Game
