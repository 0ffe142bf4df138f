// The boss fight: hits while the screen is held, the finishing blow, the beating, and the
// choices for weaker and equal players and a missing boss.
#include <gtest/gtest.h>

#include "game/characters/character_states.h"
#include "game/characters/enemy.h"
#include "game/level/outcome.h"
#include "game/player/attack_boss_state.h"
#include "game/player/player.h"
#include "platform/ui/canvas.h"
#include "tests/game/support/fixtures.h"
#include "tests/game/support/game_world.h"

namespace {

using namespace Game::Scripts::Character;
using gametest::GameWorld;
using Fired = std::vector<std::pair<std::uint64_t, std::string>>;

// The goal is right in front of the player: the fight starts in the first frames.
struct Fight {
  Fight(int playerHp, int bossHp, bool withBoss = true) {
    gametest::PlayerSceneOptions o;
    o.playerHp = playerHp;
    o.bossHp = bossHp;
    o.withBoss = withBoss;
    o.extra = R"(, {"name": "Goal", "tag": "Goal", "position": [0, 0, 1.2],
        "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [8, 2, 1]}}]})";
    w.loadText(gametest::playerScene(o));
    p = Player::Instance();
  }
  // Presses (which starts the level) and keeps the finger down; returns the fight's first frame.
  std::uint64_t holdUntilFight() {
    w.touch(engine::TouchPhase::Began, 540, 400);
    EXPECT_TRUE(w.runUntil([&] { return inFight(); }, 60));
    return w.engine().time().frameCount;
  }
  std::uint64_t startWithoutHolding() {
    p->ChangeState(p->MoveState.get());
    EXPECT_TRUE(w.runUntil([&] { return inFight(); }, 60));
    return w.engine().time().frameCount;
  }
  bool inFight() const { return p->CurrentState() == static_cast<CharacterState*>(p->BossFight()); }
  AttackBossState::State sub() const { return p->BossFight()->SubState(); }
  Enemy* boss() { return w.find("Boss")->get<Enemy>(); }
  // The boss's numbers after each change, and the frames they changed in.
  std::vector<int> bossNumbers() const {
    std::vector<int> out;
    for (const auto& l : w.trace("hp"))
      if (l["obj"] == "Boss") out.push_back(l["hp"]);
    return out;
  }
  std::vector<std::uint64_t> hitFrames() const {
    std::vector<std::uint64_t> out;
    for (const auto& l : w.trace("trigger"))
      if (l["obj"] == "Player" && l["name"] == "Attack Boss") out.push_back(l["f"]);
    return out;
  }
  GameWorld w;
  Player* p = nullptr;
};

TEST(BossFight, ABossAtHundredFallsInEightHitsHalfASecondApart) {
  Fight t(200, 100);
  const auto f0 = t.holdUntilFight();
  t.w.frames(7 * 31 + 5);  // the eighth hit, and not yet a ninth
  EXPECT_EQ(t.bossNumbers(), (std::vector<int>{75, 57, 43, 33, 25, 19, 15, 12, -3}));
  std::vector<std::uint64_t> expected;
  for (int k = 0; k < 8; ++k) expected.push_back(f0 + 31 * k);
  // The hits: the first in the fight's first frame, each next in the first frame after the
  // return to Prepare, which comes 0.5 s (30 frames) after a hit.
  std::vector<std::uint64_t> hits;
  for (const auto& l : t.w.trace("hp"))
    if (l["obj"] == "Boss") hits.push_back(l["f"]);
  hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
  EXPECT_EQ(hits, expected);
  // The finishing blow hides the label; the boss's death in its next step removes its canvas.
  EXPECT_EQ(t.w.find("Label Canvas")->get<engine::ui::Canvas>(), nullptr) << "the dead boss keeps no label plate";
  EXPECT_FALSE(t.w.find("TapFast")->activeSelf());
  EXPECT_EQ(Game::currentOutcome(t.w.engine()).kind, Game::LevelOutcome::Won);
  EXPECT_TRUE(t.w.errors().empty());
}

TEST(BossFight, ABossAtFourteenOrBelowFallsAtTheFirstHit) {
  Fight t(20, 14);
  t.holdUntilFight();
  t.w.frame();
  EXPECT_EQ(t.bossNumbers(), (std::vector<int>{11, -4}));
}

TEST(BossFight, AStrongerBossBeatsAWaitingPlayer) {
  Fight t(10, 100);
  const auto f0 = t.startWithoutHolding();
  t.w.frame();
  EXPECT_EQ(t.sub(), AttackBossState::State::GetDamaged);
  // "Die" for the player and "Attack" for the boss in the same frame (the player's "Die"
  // waits for the spacing after the goal's jumps, so compare the requests' frame instead).
  const Fired boss = t.w.triggersOf("Boss");
  ASSERT_EQ(boss.size(), 1u);
  EXPECT_EQ(boss[0].second, "Attack");
  const auto beaten = boss[0].first;
  EXPECT_LE(beaten, f0 + 1);
  EXPECT_EQ(t.p->BossFight()->SubState(), AttackBossState::State::GetDamaged);
  auto* lose = t.w.find("Lose")->get<engine::ui::Canvas>();
  t.w.runUntil([&] { return lose->enabled(); }, 120);
  EXPECT_EQ(t.w.engine().time().frameCount, beaten + 48) << "the lose screen 0.8 s later";
  // Holding the screen afterwards changes nothing.
  t.w.touch(engine::TouchPhase::Began, 540, 400);
  t.w.frames(60);
  EXPECT_EQ(t.sub(), AttackBossState::State::GetDamaged);
  EXPECT_TRUE(t.hitFrames().empty());
  EXPECT_EQ(t.p->GetHp(), 10) << "the player's number is unchanged";
  EXPECT_EQ(Game::currentOutcome(t.w.engine()).kind, Game::LevelOutcome::Lost);
  Fired fired = t.w.triggersOf("Player");
  EXPECT_EQ(fired.back().second, "Die");
}

TEST(BossFight, AnAttackOnAnEqualOrStrongerBossIsBeatenBack) {
  for (int bossHp : {10, 30}) {
    Fight t(10, bossHp);
    t.holdUntilFight();
    t.w.frames(60);
    EXPECT_EQ(t.sub(), AttackBossState::State::GetDamaged) << bossHp;
    EXPECT_TRUE(t.bossNumbers().empty()) << "no damage to the boss";
    EXPECT_TRUE(t.w.find("Lose")->get<engine::ui::Canvas>()->enabled()) << bossHp;
    EXPECT_EQ(Game::currentOutcome(t.w.engine()).kind, Game::LevelOutcome::Lost) << bossHp;
  }
}

TEST(BossFight, EqualNumbersWithoutHoldingWaitInPrepare) {
  Fight t(10, 10);
  t.startWithoutHolding();
  t.w.frames(120);
  EXPECT_EQ(t.sub(), AttackBossState::State::Prepare);
  EXPECT_FALSE(Game::currentOutcome(t.w.engine()).decided);
}

TEST(BossFight, WithoutABossTheFightOnlyAnimates) {
  Fight t(10, 0, false);
  t.holdUntilFight();
  t.w.frames(120);
  EXPECT_EQ(t.sub(), AttackBossState::State::Attack);
  EXPECT_TRUE(t.w.logged("attack boss"));
  EXPECT_FALSE(Game::currentOutcome(t.w.engine()).decided);
  EXPECT_TRUE(t.w.errors().empty());
}

TEST(BossFight, ADeadBossIsHitAgainByTheSameRulesWithoutItsCanvas) {
  Fight t(200, 14);
  t.holdUntilFight();
  t.w.frames(3 * 31 + 2);
  const std::vector<int> numbers = t.bossNumbers();
  ASSERT_GE(numbers.size(), 4u);
  EXPECT_EQ(numbers[0], 11);
  EXPECT_EQ(numbers[1], -4);
  // The second hit: -4 / 4 = -1, so the boss goes up by one, then takes the finishing blow.
  EXPECT_EQ(numbers[2], -3);
  EXPECT_EQ(numbers[3], -18);
  EXPECT_EQ(t.w.find("Boss")->getInChildren<engine::ui::Canvas>(), t.w.find("Label Canvas")->get<engine::ui::Canvas>());
  EXPECT_TRUE(t.w.errors().empty());
  EXPECT_EQ(Game::currentOutcome(t.w.engine()).kind, Game::LevelOutcome::Won);
}

}  // namespace
