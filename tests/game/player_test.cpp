// The player: creation, steering, contact rules and effects.
#include <limits>

#include <gtest/gtest.h>

#include <limits>

#include "game/characters/character_states.h"
#include "game/characters/enemy.h"
#include "game/level/level.h"
#include "game/objects/world_space_ui.h"
#include "game/player/attack_boss_state.h"
#include "game/player/player.h"
#include "platform/camera/camera.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/collider.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "tests/game/support/fixtures.h"
#include "tests/game/support/game_world.h"

namespace {

using namespace Game::Scripts::Character;
using Game::Scripts::Level::Level;
using gametest::GameWorld;
using gametest::PlayerSceneOptions;
using Fired = std::vector<std::pair<std::uint64_t, std::string>>;

// A loaded player scene with shortcuts to the objects the tests look at. The player is reached
// through a static instance, so a test should keep one World alive at a time.
struct World {
  explicit World(PlayerSceneOptions o = {}) {
    w.loadText(gametest::playerScene(o));
    p = Player::Instance();
  }
  // Starts the run without touching the screen, so that no steering happens.
  void run() { p->ChangeState(p->MoveState.get()); }
  // Runs frame by frame until the text has been logged, and returns false when the limit runs out;
  // 120 frames are two seconds. Callers assert the result, because their later checks describe the
  // moment of contact.
  bool runUntilLogged(const std::string& text, int limit = 120) {
    return w.runUntil([&] { return w.logged(text); }, limit);
  }
  // Like the two helpers below, this looks the object up by name at each call and follows the
  // result unchecked, so it needs the standard scene.
  engine::ui::Text* lvUp() { return w.find("LvUp")->get<engine::ui::Text>(); }
  engine::ui::Canvas* lose() { return w.find("Lose")->get<engine::ui::Canvas>(); }
  engine::Vec3 gloveScale() { return w.find("Glove")->transform().localScale(); }
  GameWorld w;
  // Filled in the constructor's body, since the player exists only after the scene has loaded. It
  // points into the scene and must not be used after the world is gone.
  Player* p = nullptr;
};

// The extra objects are pasted after the scene's last object, so a text that is not empty must
// begin with a comma. The level is left out so that only the test itself starts the run.
PlayerSceneOptions with(int hp, std::string extra) {
  PlayerSceneOptions o;
  o.playerHp = hp;
  o.withLevel = false;
  o.extra = std::move(extra);
  return o;
}

TEST(Player, CreationWaitsInTheBeginStateWithItsScreensHidden) {
  World t(with(10, ""));
  ASSERT_NE(t.p, nullptr);
  EXPECT_EQ(t.p->CurrentState(), t.p->BeginState());
  EXPECT_EQ(t.w.triggersOf("Player"), (Fired{{0, "Idle"}})) << "asked for while the player is made";
  EXPECT_FALSE(t.w.find("TapFast")->activeSelf());
  EXPECT_FALSE(t.lose()->enabled());
  // The marker copy: under the main canvas, following the player.
  engine::Object* marker = t.p->Marker().get();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->transform().parent(), &t.w.find("Canvas")->transform());
  EXPECT_EQ(marker->get<WorldSpaceUi>()->Follower(), &t.p->transform());
  EXPECT_EQ(marker->getInChildren<engine::ui::Graphic>(true), nullptr)
      << "the marker only marks a place: a look of its own would float over the plate, the lose screen and the boss";
  // Placed from the next frame on, over the player plus the template's offset (through the
  // camera as it stood in the per-frame step: the brain moves the camera later in the frame, so
  // look once it has settled).
  t.w.frames(2);
  const engine::Vec3 over = t.p->transform().position() + marker->get<WorldSpaceUi>()->relativePositionToFollower;
  EXPECT_TRUE(engine::nearlyEqual(marker->transform().position(), engine::Camera::main()->worldToScreenPoint(over), 1e-2f));
  t.w.frames(298);
  EXPECT_EQ(t.w.triggersOf("Player").size(), 1u);
}

// The player's number goes up first, 10 + 9 = 19, and the enemy then loses that new number: 9 - 19
// = -10. Swapping the two steps would leave the enemy at -1.
TEST(Player, TenAgainstNineWinsAndTakesTheNumber) {
  World t(with(10, ", " + gametest::enemyObject("Enemy 9", 9, 0, 2)));
  t.run();
  ASSERT_TRUE(t.runUntilLogged("Find enemy"));
  Enemy* e = t.w.find("Enemy 9")->get<Enemy>();
  EXPECT_EQ(t.p->GetHp(), 19);
  EXPECT_EQ(e->GetHp(), -10);
  EXPECT_EQ(t.p->CurrentState(), t.p->AttackState.get());
  EXPECT_TRUE(t.lvUp()->enabled());
  EXPECT_EQ(t.lvUp()->text(), "+9");
  ASSERT_EQ(t.w.triggersOf("Canvas/LvUp").size(), 1u);
  EXPECT_EQ(t.w.triggersOf("Canvas/LvUp")[0].second, "LvUp");
  EXPECT_FALSE(t.lose()->enabled()) << "the loss test must not apply after the win";
  // The glove grows by the new number times 0.05 / 40, so 19 gives 0.02375 and a scale of 1.02375.
  EXPECT_FLOAT_EQ(t.gloveScale().x, 1.f + 19 * 0.05f / 40.f);
  // Removing the image and the enemy's change of state both show only after the contact frame, so
  // one more frame is needed.
  t.w.frame();
  EXPECT_EQ(t.w.find("Enemy 9")->getInChildren<engine::ui::Image>(), nullptr) << "the enemy's image is removed";
  EXPECT_EQ(e->CurrentState(), e->DieState.get()) << "the enemy dies in its next step";
  t.w.frames(30);  // running on through the dead enemy
  EXPECT_EQ(t.w.countLogged("Find enemy"), 1) << "one contact, one fight";
  EXPECT_EQ(t.p->GetHp(), 19);
}

// Numbers from level files go up to a billion; a sum past the largest int stays at it rather
// than turning negative (which would read as a dead player).
TEST(Player, ANumberThatWouldPassTheLargestIntStaysAtIt) {
  const int biggest = std::numeric_limits<int>::max();
  {
    World t(with(2'000'000'000, ", " + gametest::enemyObject("Enemy 1", 1'000'000'000, 0, 2)));
    t.run();
    ASSERT_TRUE(t.runUntilLogged("Find enemy"));
    EXPECT_EQ(t.p->GetHp(), biggest);
  }
  World t(with(biggest, ", " + gametest::gloveObject("Glove 1", 0, 2)));
  t.run();
  ASSERT_TRUE(t.runUntilLogged("Glove size up!"));
  EXPECT_EQ(t.p->GetHp(), biggest);
}

// The win needs a strictly greater number: 10 against 10 already loses. Each number gets a fresh
// world, because a lost run leaves the player dead and the lose screen on.
TEST(Player, AnEqualOrStrongerEnemyKills) {
  for (int enemyHp : {10, 11, 40}) {
    World t(with(10, ", " + gametest::enemyObject("Enemy", enemyHp, 0, 2)));
    t.run();
    ASSERT_TRUE(t.runUntilLogged("Find enemy"));
    EXPECT_EQ(t.p->GetHp(), 0) << enemyHp;
    EXPECT_EQ(t.p->CurrentState(), t.p->DieState.get()) << enemyHp;
    EXPECT_TRUE(t.lose()->enabled()) << enemyHp;
    const Fired enemyFired = t.w.triggersOf("Enemy");
    // Exactly one trigger, the attack: the enemy that wins goes neither through idle nor through
    // dying.
    ASSERT_EQ(enemyFired.size(), 1u) << enemyHp;
    EXPECT_EQ(enemyFired[0].second, "Attack");
    EXPECT_EQ(t.w.find("Enemy")->get<Enemy>()->GetHp(), enemyHp) << "the enemy is untouched";
  }
}

TEST(Player, AGloveAddsOneAndIsTaken) {
  World t(with(4, ", " + gametest::gloveObject("Glove 1", 0, 2)));
  t.run();
  ASSERT_TRUE(t.runUntilLogged("Glove size up!"));
  auto* fx = t.w.find("FxLevelUp")->get<engine::particles::ParticleSystem>();
  EXPECT_EQ(t.p->GetHp(), 5);
  EXPECT_EQ(t.lvUp()->text(), "+1");
  EXPECT_TRUE(fx->isPlaying());
  t.w.frame();
  EXPECT_EQ(t.w.find("Glove 1"), nullptr) << "the glove is destroyed";
  // With the frame above this makes 23 frames since the pickup, one short of the stop. The next
  // frame is the 24th and ends the effect.
  t.w.frames(22);  // 0.4 s of real time is 24 frames after the pickup
  EXPECT_TRUE(fx->isPlaying());
  t.w.frame();
  EXPECT_FALSE(fx->isPlaying());
}

// Each pickup adds growth for the number just reached, so the steps are unequal: 10 * 0.05 / 40 =
// 0.0125, then 11 * 0.05 / 40 = 0.01375, together 0.02625.
TEST(Player, TwoGlovesFromNineGrowTheGloveByTheNumber) {
  World t(with(9, ", " + gametest::gloveObject("Glove 1", 0, 2) + ", " + gametest::gloveObject("Glove 2", 0, 4)));
  t.run();
  ASSERT_TRUE(t.w.runUntil([&] { return t.p->GetHp() == 10; }, 60));
  EXPECT_NEAR(t.gloveScale().x - 1.f, 0.0125f, 1e-6f);
  ASSERT_TRUE(t.w.runUntil([&] { return t.p->GetHp() == 11; }, 60));
  EXPECT_NEAR(t.gloveScale().x - 1.f, 0.0125f + 0.01375f, 1e-6f);
  EXPECT_FLOAT_EQ(t.gloveScale().y, t.gloveScale().z);
}

// The glove grows by the rule up to its bound on the largest axis and stays there; the number
// goes on growing. The fixture's glove starts at (1, 1, 1) unless a case says otherwise.
TEST(Player, TheGloveStopsGrowingAtItsMaximumScale) {
  struct Case {
    const char* what;
    float maxScale;
    engine::Vec3 start;
    engine::Vec3 afterThree;  // gloves, from 9: growths of 0.0125, 0.01375 and 0.015
  };
  const Case cases[] = {
      {"far below the bound", 2.f, {1, 1, 1}, {1.04125f, 1.04125f, 1.04125f}},
      {"the second growth stops on the bound", 1.02f, {1, 1, 1}, {1.02f, 1.02f, 1.02f}},
      {"exactly on the bound after two", 1.02625f, {1, 1, 1}, {1.02625f, 1.02625f, 1.02625f}},
      {"an uneven glove is bounded by its largest axis", 1.02f, {1, 0.5f, 0.8f}, {1.02f, 0.52f, 0.82f}},
      {"a glove made beyond the bound is left as it is", 0.8f, {1, 1, 1}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    World t(with(9, ", " + gametest::gloveObject("Glove 1", 0, 2) + ", " + gametest::gloveObject("Glove 2", 0, 4) + ", " +
                        gametest::gloveObject("Glove 3", 0, 6)));
    t.p->gloveMaxScale = c.maxScale;
    t.w.find("Glove")->transform().setLocalScale(c.start);
    t.run();
    ASSERT_TRUE(t.w.runUntil([&] { return t.p->GetHp() == 12; }, 90)) << c.what;
    const engine::Vec3 s = t.gloveScale();
    EXPECT_NEAR(s.x, c.afterThree.x, 1e-5f) << c.what;
    EXPECT_NEAR(s.y, c.afterThree.y, 1e-5f) << c.what;
    EXPECT_NEAR(s.z, c.afterThree.z, 1e-5f) << c.what;
  }
}

// A won fight with a large number grows the glove by the rule in one go; the bound holds there too.
TEST(Player, AWinWithALargeNumberLeavesTheGloveAtItsMaximum) {
  World t(with(3000, ", " + gametest::enemyObject("Enemy 2000", 2000, 0, 2)));
  t.p->gloveMaxScale = 1.5f;
  t.run();
  ASSERT_TRUE(t.w.runUntil([&] { return t.p->GetHp() == 5000; }, 60));
  EXPECT_FLOAT_EQ(t.gloveScale().x, 1.5f) << "unbounded it would be 1 + 5000 x 0.05 / 40 = 7.25";
  t.w.frame();  // the plate shows the number from the next step on
  ASSERT_NE(t.p->Label(), nullptr);
  EXPECT_EQ(t.p->Label()->text(), "Lv.5000") << "the plate still shows the strength";
}

// The tag alone takes the number to 0 and shows the lose screen, even from 50. The component's
// damage of 2 comes on top, and its log line tells the two causes apart.
TEST(Player, ASawEndsTheRunWhateverTheNumber) {
  struct Case {
    int hp;
    bool sawComponent;  // its own collision damage as well, or only the tag
  };
  for (Case c : {Case{1, true}, Case{50, true}, Case{50, false}}) {
    std::string saw = c.sawComponent ? gametest::sawObject("Saw", 0, 2)
                                     : R"({"name": "Saw", "tag": "Saw", "position": [0, 0, 2], "components": [
                                          {"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 1, 0]}}]})";
    World t(with(c.hp, ", " + saw));
    t.run();
    ASSERT_TRUE(t.w.runUntil([&] { return t.p->CurrentState() == t.p->DieState.get(); }, 60)) << c.hp;
    EXPECT_EQ(t.p->GetHp(), 0) << c.hp;
    EXPECT_TRUE(t.lose()->enabled()) << c.hp;
    EXPECT_EQ(t.w.logged("bi tru 2 mau"), c.sawComponent) << c.hp;
  }
}

// The designer's walk-through: each loss is counted and traced as waived, the player keeps its
// number and state, and the other party's side of the contact happens as usual.
TEST(Player, TheWalkThroughWaivesLostFightsAndSawsAndPlaysOn) {
  struct Invincible {
    Invincible() { Player::SetInvincible(true); }
    ~Invincible() { Player::SetInvincible(false); }
  } on;
  World t(with(10, ", " + gametest::enemyObject("Enemy", 12, 0, 2) + ", " + gametest::sawObject("Saw", 0, 5) + ", " +
                       gametest::gloveObject("Glove 1", 0, 8)));
  t.run();
  ASSERT_TRUE(t.runUntilLogged("Glove size up!", 120)) << "the run goes on past the fight and the saw";
  EXPECT_EQ(t.p->GetHp(), 9) << "the losses keep the number; the saw's blow (2) and the glove (+1) count as usual";
  EXPECT_NE(t.p->CurrentState(), t.p->DieState.get());
  EXPECT_FALSE(t.lose()->enabled());
  EXPECT_EQ(t.w.triggersOf("Enemy").size(), 1u) << "the stronger enemy still attacks";
  EXPECT_EQ(t.p->Waived().fights, 1);
  EXPECT_EQ(t.p->Waived().saws, 1);
  EXPECT_EQ(t.p->Waived().damage, 0) << "a blow the number survives is not a loss";
  std::vector<std::string> causes;
  for (const nlohmann::json& line : t.w.traceLines())
    if (line.value("ev", "") == "waived") causes.push_back(line.value("cause", ""));
  EXPECT_EQ(causes, (std::vector<std::string>{"enemy", "saw"}));
  // A blow that would take the number to zero is waived too.
  t.p->GetDamaged(50);
  EXPECT_EQ(t.p->GetHp(), 9);
  EXPECT_EQ(t.p->Waived().damage, 1);
}

TEST(Player, WithoutTheWalkThroughNothingIsWaived) {
  World t(with(10, ", " + gametest::enemyObject("Enemy", 12, 0, 2)));
  t.run();
  ASSERT_TRUE(t.runUntilLogged("Find enemy"));
  EXPECT_EQ(t.p->CurrentState(), t.p->DieState.get());
  for (const nlohmann::json& line : t.w.traceLines()) EXPECT_NE(line.value("ev", ""), "waived");
}

TEST(Player, TheGoalJumpsTwiceAFifthOfASecondApartAndCompletesTheLevel) {
  PlayerSceneOptions o = with(10, R"(, {"name": "Goal", "tag": "Goal", "position": [0, 0, 5],
      "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [8, 2, 1]}}, {"type": "Goal"}]})");
  // Has to follow the call to with(), which switches the level off; the goal needs a level to
  // complete.
  o.withLevel = true;
  o.bossHp = 5;  // weaker than the player: nothing happens while the screen is not held
  World t(o);
  t.w.frames(2);
  Level::Instance()->ChangeState(Level::State::Play);
  ASSERT_TRUE(t.runUntilLogged("Detect goal"));
  // The wait stops in the frame of the contact, so this is also the frame of the first jump. The
  // second is due 0.2 s later, which is 12 frames.
  const auto f = t.w.engine().time().frameCount;
  t.w.frames(30);
  Fired fired = t.w.triggersOf("Player");
  // Guards the erase below, which steps back two from the end. Only the last two triggers are
  // kept, as waiting and running fire their own before the goal.
  ASSERT_GE(fired.size(), 2u);
  fired.erase(fired.begin(), fired.end() - 2);
  EXPECT_EQ(fired, (Fired{{f, "Jump"}, {f + 12, "Jump"}}));
  EXPECT_TRUE(t.w.logged("Da nhay"));
  EXPECT_EQ(t.p->CurrentState(), static_cast<CharacterState*>(t.p->BossFight()));
  EXPECT_TRUE(t.w.find("TapFast")->activeSelf());
  EXPECT_FLOAT_EQ(t.p->transform().localPosition().y, 2.f);
  EXPECT_EQ(Level::Instance()->CurrentState(), Level::State::Complete);
  EXPECT_TRUE(t.w.find("Boss Cam")->activeSelf());
  EXPECT_FALSE(t.w.find("Character Cam")->activeSelf());
}

TEST(Player, GetDamagedLogsInVietnameseAndLowersTheNumber) {
  World t(with(10, ""));
  t.p->GetDamaged(5);
  EXPECT_TRUE(t.w.logged("bi tru 5 mau"));
  EXPECT_EQ(t.p->GetHp(), 5);
}

// Both ends are checked to the frame. At 60 a second the effect is off through frame 11, on from
// 12 (0.2 s) through 23, and off at 24 (0.4 s).
TEST(Player, TheAttackEffectPlaysFromAFifthToTwoFifthsOfASecond) {
  World t(with(10, ""));
  auto* fx = t.w.find("FxGlove")->get<engine::particles::ParticleSystem>();
  t.w.frame();
  t.p->FXAttack();
  t.w.frames(11);
  EXPECT_FALSE(fx->isPlaying());
  t.w.frame();  // 0.2 s
  EXPECT_TRUE(fx->isPlaying());
  t.w.frames(11);
  EXPECT_TRUE(fx->isPlaying());
  t.w.frame();  // 0.4 s
  EXPECT_FALSE(fx->isPlaying());
}

// ---------------------------------------------------------------- steering

struct Steer {
  // The world is held by pointer because the run range has to be in the options before the scene
  // is built from them.
  explicit Steer(float runRange = 3.f) {
    PlayerSceneOptions o;
    o.runRange = runRange;
    t = std::make_unique<World>(o);
  }
  float x() const { return t->p->transform().localPosition().x; }
  float anchor() const { return t->p->DragAnchor().x; }
  // One event, then one frame, so each call is seen by exactly one steering step. The height on
  // the screen stays at 400, as only the sideways place is under test.
  void touch(engine::TouchPhase phase, float px) {
    t->w.touch(phase, px, 400);
    t->w.frame();
  }
  std::unique_ptr<World> t;
};

TEST(Steering, DragsMoveThePlayerSidewaysOneUnitPerHundredPixels) {
  struct Step {
    engine::TouchPhase phase;
    float finger;
    float x;
    float anchor;
  };
  using P = engine::TouchPhase;
  const std::vector<Step> steps = {
      {P::Began, 540, 0.f, 540},   // the press that starts the level is the anchor
      {P::Moved, 690, 1.5f, 540},  // 150 pixels to the right
      {P::Moved, 940, 3.f, 640},   // 400: clamped at 3, anchor carried to 300 left of the finger
      {P::Moved, 890, 2.5f, 640},  // back by 50
      {P::Ended, 890, 2.5f, 640},  // lifting keeps the place
      {P::Began, 100, 2.5f, -150}, // a new press anywhere goes on from there: anchored 250 left
      {P::Moved, -350, -2.f, -150},
      {P::Moved, -550, -3.f, -250},  // 400 to the left: the anchor follows 300 right of the finger
      {P::Moved, -500, -2.5f, -250},
  };
  Steer s;
  int i = 0;
  for (const Step& st : steps) {
    s.touch(st.phase, st.finger);
    EXPECT_FLOAT_EQ(s.x(), st.x) << "step " << i;
    EXPECT_FLOAT_EQ(s.anchor(), st.anchor) << "step " << i;
    ++i;
  }
}

TEST(Steering, TheClampIsThreeWhateverTheRange) {
  Steer s(2.f);
  s.touch(engine::TouchPhase::Began, 540);
  s.touch(engine::TouchPhase::Moved, 790);  // 2.5: beyond the range of 2, within the clamp
  EXPECT_FLOAT_EQ(s.x(), 2.5f);
  EXPECT_FLOAT_EQ(s.anchor(), 590.f);  // 200 left of the finger
  s.touch(engine::TouchPhase::Moved, 790);
  EXPECT_FLOAT_EQ(s.x(), 2.f);
}

TEST(Steering, TheMouseSteersLikeAFinger) {
  Steer s;
  s.t->w.pointer(true, 300, 500);
  s.t->w.frame();
  EXPECT_FLOAT_EQ(s.x(), 0.f);
  engine::InputEvent move;
  move.kind = engine::InputEvent::Kind::Move;
  move.position = {180, 500};
  // A bare move event between press and release, so the button counts as held: (180 - 300) / 100 =
  // -1.2.
  s.t->w.engine().input().inject(move);
  s.t->w.frame();
  EXPECT_FLOAT_EQ(s.x(), -1.2f);
  s.t->w.pointer(false, 180, 500);
  s.t->w.frame();
  EXPECT_FALSE(s.t->p->Touched());
  EXPECT_FLOAT_EQ(s.x(), -1.2f);
}

TEST(Steering, ATapNeverMovesThePlayerSideways) {
  Steer s;
  s.touch(engine::TouchPhase::Began, 540);
  s.touch(engine::TouchPhase::Moved, 790);
  s.touch(engine::TouchPhase::Ended, 790);
  ASSERT_FLOAT_EQ(s.x(), 2.5f);
  // A quick tap far to the left: its press and its lift arrive in the same frame.
  s.t->w.touch(engine::TouchPhase::Began, 100, 400);
  s.t->w.touch(engine::TouchPhase::Ended, 100, 400);
  for (int frame = 0; frame < 3; ++frame) {
    s.t->w.frame();
    EXPECT_FLOAT_EQ(s.x(), 2.5f) << "frame " << frame;
  }
  EXPECT_EQ(s.t->w.engine().input().touchCount(), 0);
  // The mouse likewise.
  s.t->w.pointer(true, 1000, 400);
  s.t->w.pointer(false, 1000, 400);
  s.t->w.frames(3);
  EXPECT_FLOAT_EQ(s.x(), 2.5f);
}

TEST(Steering, WhenAnotherFingerTakesOverTheDragGoesOnFromWhereThePlayerIs) {
  Steer s;
  auto& w = s.t->w;
  w.touch(engine::TouchPhase::Began, 540, 400, 0);
  w.frame();
  w.touch(engine::TouchPhase::Moved, 690, 400, 0);
  w.touch(engine::TouchPhase::Began, 200, 400, 1);  // a second finger, far to the left
  w.frame();
  ASSERT_FLOAT_EQ(s.x(), 1.5f);
  w.touch(engine::TouchPhase::Ended, 690, 400, 0);  // the steering finger lifts
  w.frame();
  EXPECT_FLOAT_EQ(s.x(), 1.5f);
  w.frame();  // the second finger drives now
  EXPECT_FLOAT_EQ(s.x(), 1.5f);
  w.touch(engine::TouchPhase::Moved, 300, 400, 1);
  w.frame();
  EXPECT_FLOAT_EQ(s.x(), 2.5f) << "100 pixels to the right of where it took over";
}

TEST(Steering, PositionsThatAreNotNumbersOrFarOffTheScreenNeverReachThePlayer) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 1e39 and 1e300 are finite as doubles and infinite once they are floats.
  for (float bad : {inf, -inf, nan, static_cast<float>(1e39), static_cast<float>(1e300), 5e6f}) {
    SCOPED_TRACE(bad);
    Steer s;
    s.touch(engine::TouchPhase::Began, 540);
    s.touch(engine::TouchPhase::Moved, 640);
    s.touch(engine::TouchPhase::Moved, bad);
    EXPECT_FLOAT_EQ(s.x(), 1.f);
    s.t->w.pointer(true, bad, 400);
    s.t->w.frame();
    s.touch(engine::TouchPhase::Moved, 590);
    EXPECT_FLOAT_EQ(s.x(), 0.5f);
    s.touch(engine::TouchPhase::Ended, bad);  // the lift still lifts, where the finger was
    EXPECT_FLOAT_EQ(s.x(), 0.5f);
    s.touch(engine::TouchPhase::Began, bad);
    s.t->w.frames(5);
    EXPECT_FLOAT_EQ(s.x(), 0.5f);
    EXPECT_EQ(s.t->w.engine().input().touchCount(), 0);
    int warnings = 0;
    for (const std::string& line : s.t->w.logLines())
      if (line.find("dropped an event at a position") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1) << "one warning, not one per event";
  }
}

// ---------------------------------------------------------------- beaten enemies and the goal

TEST(Player, ABeatenEnemyTakesNoPartInContacts) {
  World t(with(10, ", " + gametest::enemyObject("Enemy 9", 9, 0, 2)));
  t.run();
  ASSERT_TRUE(t.runUntilLogged("Find enemy"));
  ASSERT_EQ(t.p->GetHp(), 19);
  t.w.frames(20);  // back to running; the enemy has died
  engine::Object* enemy = t.w.find("Enemy 9");
  ASSERT_LE(enemy->get<Enemy>()->GetHp(), 0);
  // Steering back into it: the contact comes again.
  t.p->onTriggerEnter(*enemy->get<engine::BoxCollider>());
  t.w.frames(20);
  EXPECT_EQ(t.p->GetHp(), 19);
  EXPECT_EQ(t.w.countLogged("Find enemy"), 1);
  EXPECT_EQ(t.p->CurrentState(), t.p->MoveState.get());
  EXPECT_FALSE(t.lose()->enabled());
}

TEST(Player, BeatingAnEnemyJustBeforeTheGoalKeepsTheBossFight) {
  PlayerSceneOptions o = with(10, ", " + gametest::enemyObject("Enemy 9", 9, 0, 2) +
                                      R"(, {"name": "Goal", "tag": "Goal", "position": [0, 0, 3],
      "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [8, 2, 1]}}, {"type": "Goal"}]})");
  o.withLevel = true;
  o.bossHp = 5;
  World t(o);
  t.w.frames(2);
  Level::Instance()->ChangeState(Level::State::Play);
  ASSERT_TRUE(t.runUntilLogged("Find enemy"));
  const auto attackedAt = t.w.engine().time().time;
  ASSERT_TRUE(t.runUntilLogged("Detect goal"));
  ASSERT_LT(t.w.engine().time().time - attackedAt, 0.21);
  const float z = t.p->transform().localPosition().z;
  t.w.frames(30);  // well past the attack's timed return
  EXPECT_EQ(t.p->CurrentState(), static_cast<CharacterState*>(t.p->BossFight()));
  EXPECT_FLOAT_EQ(t.p->transform().localPosition().z, z) << "the player stands still in the fight";
  // The fight goes on and ends as usual: holding the screen beats the weaker boss.
  t.w.pointer(true, 540, 900);
  t.w.frames(60);
  EXPECT_LE(t.w.find("Boss")->get<Enemy>()->GetHp(), 0);
}

}  // namespace
