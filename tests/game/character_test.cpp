// Characters: the per-frame label and any-state check, the guarded change, the shared states.
#include <gtest/gtest.h>

#include "game/characters/character_states.h"
#include "game/characters/enemy.h"
#include "game/player/player.h"
#include "platform/ui/canvas.h"
#include "tests/game/support/fixtures.h"
#include "tests/game/support/game_world.h"

namespace {

using namespace Game::Scripts::Character;
using gametest::GameWorld;
using Fired = std::vector<std::pair<std::uint64_t, std::string>>;

// The object must be called "Enemy": enemyIn finds it by that name, and the trace checks filter on
// it.
std::string enemyScene(int hp) { return R"({"objects": [)" + gametest::enemyObject("Enemy", hp, 0, 0) + "]}"; }

// Dereferences both lookups unchecked, so a scene with an Enemy on an object of that name must be
// loaded first.
Enemy& enemyIn(GameWorld& w) { return *w.find("Enemy")->get<Enemy>(); }

TEST(Character, AnEnemyAtZeroOrBelowDiesInItsFirstFrame) {
  struct Case {
    int hp;
    bool dies;
  };
  // A new world for each number restarts the frame count and the trace, which is why "Die" is
  // expected in frame 1 every time.
  for (Case c : {Case{0, true}, Case{1, false}, Case{-5, true}, Case{12, false}}) {
    GameWorld w;
    w.loadText(enemyScene(c.hp));
    Enemy& e = enemyIn(w);
    engine::ui::Text* label = e.Label();
    ASSERT_NE(label, nullptr);
    w.frame();
    EXPECT_EQ(e.CurrentState() == e.DieState.get(), c.dies) << c.hp;
    EXPECT_EQ(label->enabled(), !c.dies) << c.hp;
    EXPECT_EQ(w.triggersOf("Enemy"), (c.dies ? Fired{{1, "Die"}} : Fired{})) << c.hp;
    w.frame();  // the canvas was removed at the end of the first frame
    // Looking on the object itself is enough here, because this scene's enemy carries its canvas
    // directly; the template in the next test has it on a child.
    EXPECT_EQ(w.find("Enemy")->get<engine::ui::Canvas>() == nullptr, c.dies) << c.hp;
    EXPECT_EQ(label->text(), "Lv." + std::to_string(c.hp)) << "the label is written every frame, hidden or not";
  }
}

TEST(Character, ADeadCharactersLabelCanvasGoesWhereverTheTemplatePutsIt) {
  // The shipped enemy template keeps its label on a child canvas ("Label Canvas").
  GameWorld w;
  // The second enemy, at 3, shows that the removal is confined to the dead character's own canvas.
  w.loadText(R"({"objects": [{"instance": "templates/enemy.json", "name": "Enemy", "overrides": {"Enemy": {"currentHp": 0}}},
                            {"instance": "templates/enemy.json", "name": "Alive", "overrides": {"Enemy": {"currentHp": 3}}}]})");
  // Without this check, the null expected below would also pass for a template that never had a
  // canvas.
  ASSERT_NE(w.find("Enemy")->getInChildren<engine::ui::Canvas>(), nullptr);
  w.frames(2);
  EXPECT_EQ(enemyIn(w).CurrentState(), enemyIn(w).DieState.get());
  EXPECT_EQ(w.find("Enemy")->getInChildren<engine::ui::Canvas>(true), nullptr) << "no empty label plate over the body";
  EXPECT_NE(w.find("Alive")->getInChildren<engine::ui::Canvas>(), nullptr);
  w.frames(5);  // later frames find nothing more to remove
  EXPECT_TRUE(w.errors().empty());
}

TEST(Character, ADyingCharacterAsksForDieOnlyOnce) {
  GameWorld w;
  w.loadText(enemyScene(3));
  Enemy& e = enemyIn(w);
  w.frame();
  // 3 - 3 = 0, so the next step, in frame 2, asks for "Die". The later hit takes the number to -1
  // and must not add a second request.
  e.GetDamaged(3);
  w.frames(5);
  e.GetDamaged(1);  // further below zero
  w.frames(30);
  EXPECT_EQ(w.triggersOf("Enemy"), (Fired{{2, "Die"}}));
  EXPECT_EQ(e.GetHp(), -1);
}

// A sleeping enemy's step does not run, so a change from outside has to wake it or its label and
// death would lag behind. The number goes 3, 2, 0: frame 2 writes "Lv.2" and sleeps again, frame 3
// dies, and frame 4 lets it sleep dead.
TEST(Character, AStandingEnemySleepsUntilItsNumberOrStateChangesAndThenActsInThatFrame) {
  GameWorld w;
  w.loadText(enemyScene(3));
  Enemy& e = enemyIn(w);
  w.frame();
  EXPECT_TRUE(w.engine().asleep(e)) << "nothing of its step can change";
  e.GetDamaged(1);
  EXPECT_FALSE(w.engine().asleep(e));
  w.frame();
  EXPECT_EQ(e.Label()->text(), "Lv.2");
  EXPECT_TRUE(w.engine().asleep(e));
  e.GetDamaged(2);
  w.frame();
  EXPECT_EQ(e.CurrentState(), e.DieState.get()) << "dies in the frame of the blow, as awake";
  EXPECT_FALSE(e.Label()->enabled());
  EXPECT_EQ(w.triggersOf("Enemy"), (Fired{{3, "Die"}}));
  w.frame();  // its canvas goes at the end of that frame; then it sleeps dead
  EXPECT_TRUE(w.engine().asleep(e));
  // The number is still 0, so the state set here lasts just until the next step, which puts the
  // enemy back in DieState.
  e.ChangeState(e.WinState.get());
  EXPECT_FALSE(w.engine().asleep(e)) << "a change of state from outside wakes it";
  w.frame();
  EXPECT_EQ(e.CurrentState(), e.DieState.get()) << "the any-state check of a number at zero";
}

TEST(Character, AnEnemyEnteringItsMoveStateAsksForNothing) {
  GameWorld w;
  w.loadText(enemyScene(5));
  w.frames(3);
  Enemy& e = enemyIn(w);
  EXPECT_EQ(e.CurrentState(), e.MoveState.get());
  EXPECT_EQ(e.MoveState->SubState(), MoveState::State::Idle);
  EXPECT_TRUE(w.triggersOf("Enemy").empty());
  // Traced: the first state, by class name.
  auto states = w.trace("state");
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0]["obj"], "Enemy");
  EXPECT_EQ(states[0]["state"], "MoveState");
}

TEST(Character, TheBossSelectsNoSubStateOnEnteringMove) {
  GameWorld w;
  // The animator field refers by id 1 to the AnimatorCharacter on the same object. The scene gives
  // the boss no label and no canvas.
  w.loadText(R"({"objects": [{"name": "B", "components": [{"type": "Animator"}, {"type": "AnimatorCharacter", "id": 1},
      {"type": "Boss", "fields": {"currentHp": 50, "animator": {"ref": 1}}}]}]})");
  w.frames(2);
  Boss& b = *w.find("B")->get<Boss>();
  EXPECT_EQ(b.Type, Character::CharacterType::Boss);
  EXPECT_EQ(b.CurrentState(), b.MoveState.get());
  EXPECT_TRUE(w.triggersOf("B").empty());
}

TEST(Character, GetDamagedHasNoBoundAndNoSignCheck) {
  GameWorld w;
  w.loadText(enemyScene(5));
  Enemy& e = enemyIn(w);
  // Damage is subtracted as it comes: 5 - (-3) = 8, then 8 - 20 = -12. No frame runs in between,
  // so the any-state check plays no part.
  e.GetDamaged(-3);
  EXPECT_EQ(e.GetHp(), 8);
  e.GetDamaged(20);
  EXPECT_EQ(e.GetHp(), -12);
  // Each change is traced with the number after it.
  auto hp = w.trace("hp");
  ASSERT_EQ(hp.size(), 2u);
  EXPECT_EQ(hp[0]["hp"], 8);
  EXPECT_EQ(hp[1]["hp"], -12);
  EXPECT_EQ(hp[1]["obj"], "Enemy");
}

// A state that counts its calls, to see what the guarded change calls.
class CountingState : public CharacterState {
 public:
  using CharacterState::CharacterState;
  void Enter() override { ++enters; }
  void Exit() override { ++exits; }
  void Update() override {}
  std::string_view Name() const override { return "CountingState"; }
  int enters = 0, exits = 0;
};

TEST(Character, TheGuardedChangeIgnoresNoneAndTheCurrentState) {
  GameWorld w;
  w.loadText(enemyScene(5));
  Enemy& e = enemyIn(w);
  CountingState a(e), b(e);
  // No frame is run in this test, so the counts come from ChangeState itself, which calls Exit and
  // Enter before it returns.
  e.ChangeState(&a);
  e.ChangeState(&a);
  e.ChangeState(nullptr);
  EXPECT_EQ(a.enters, 1);
  EXPECT_EQ(a.exits, 0);
  EXPECT_EQ(e.CurrentState(), &a);
  e.ChangeState(&b);
  EXPECT_EQ(a.exits, 1);
  EXPECT_EQ(b.enters, 1);
  // The two states are declared after the world and so are destroyed before it; the enemy must not
  // still point at one of them then.
  e.ChangeState(e.MoveState.get());  // leave before the states go out of scope
}

// Gives each test a player that no level drives, so the test chooses when its states change. The
// instance is read after the scene is loaded, and p is usable as long as w holds that scene.
class PlayerWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    gametest::PlayerSceneOptions o;
    o.withLevel = false;  // the player stays in its begin state until a test moves it
    w.loadText(gametest::playerScene(o));
    p = Player::Instance();
    ASSERT_NE(p, nullptr);
  }
  GameWorld w;
  Player* p = nullptr;
};

TEST_F(PlayerWorld, MovingToAttackAsksIdleThenAttackAndReturnsToRunAfterAFifthOfASecond) {
  w.frame();
  p->ChangeState(p->MoveState.get());  // "Idle" at creation, "Run" after its pause
  w.frames(40);  // both fired and the driver idle again
  // Drops the "Idle" and "Run" of the start, so that the list compared at the end holds the
  // attack's triggers alone.
  w.clearTrace();
  const auto f = w.engine().time().frameCount;
  p->ChangeState(p->AttackState.get());
  w.frames(12);
  // 0.21 s after the attack began: frame f + 13 (12.6 frames at 60 a second).
  EXPECT_EQ(p->CurrentState(), p->AttackState.get());
  w.frame();
  EXPECT_EQ(p->CurrentState(), p->MoveState.get());
  w.frames(20);
  // The triggers fire 12 frames apart, which is not when the states change: the player is back in
  // MoveState at f + 13, yet "Run" fires at f + 24.
  EXPECT_EQ(w.triggersOf("Player"), (Fired{{f, "Idle"}, {f + 12, "Attack"}, {f + 24, "Run"}}));
}

TEST_F(PlayerWorld, TheReturnFromAnAttackIsNotCancelledByADeath) {
  w.frame();
  p->ChangeState(p->MoveState.get());
  w.frames(40);
  w.clearTrace();
  p->ChangeState(p->AttackState.get());
  w.frames(3);
  // Damage equal to the number leaves exactly 0, which already counts as dead. This is 3 frames
  // into the attack, so its return, due at frame 13, is still pending when the death comes in
  // frame 4.
  p->GetDamaged(p->GetHp());  // the saw's way: the any-state check kills it
  w.frame();
  ASSERT_EQ(p->CurrentState(), p->DieState.get());
  w.frames(9);  // 13 frames after the attack began
  EXPECT_EQ(p->CurrentState(), p->MoveState.get()) << "the late return puts the dead player back in MoveState";
  w.frame();
  EXPECT_EQ(p->CurrentState(), p->DieState.get()) << "its next step dies again";
  // The trace keeps the short stay in MoveState between the two deaths, which a look at the final
  // state alone would miss.
  std::vector<std::string> states;
  for (const auto& l : w.trace("state")) states.push_back(l["state"]);
  EXPECT_EQ(states, (std::vector<std::string>{"AttackState", "DieState", "MoveState", "DieState"}));
  const Fired fired = w.triggersOf("Player");
  ASSERT_GE(fired.size(), 2u);
  EXPECT_EQ(fired.back().second, "Die") << "leaving the move state asks for Idle, which the death replaces";
}

TEST_F(PlayerWorld, HoldingKeyAStartsTheRunWithoutTheLevel) {
  w.frames(5);
  EXPECT_EQ(p->CurrentState(), p->BeginState());
  // The frame that sees the key only changes the state; running begins one frame later. After both
  // frames the player has made a single step of 10 / 60, about 0.167, where moving at once would
  // have given twice that.
  w.key(engine::Key::A, true);
  w.frame();
  EXPECT_EQ(p->CurrentState(), p->MoveState.get());
  w.frame();
  EXPECT_NEAR(p->transform().localPosition().z, 10.f / 60.f, 1e-4f) << "the move state's first step runs the player forward";
}

TEST_F(PlayerWorld, TheLabelReadsLvAndTheNumber) {
  w.frame();
  EXPECT_EQ(p->Label()->text(), "Lv.10");
  // 10 - 22 = -12. The text is written in the character's step, so a frame must pass before it is
  // read, and it is still written in the step in which the player dies.
  p->GetDamaged(22);
  w.frame();
  EXPECT_EQ(p->Label()->text(), "Lv.-12");
}

}  // namespace
