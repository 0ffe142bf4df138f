// Saws, movers and the angle helper.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "game/characters/character_states.h"
#include "game/objects/math_utils.h"
#include "game/objects/movers.h"
#include "game/objects/rotate_arbitrary.h"
#include "game/player/player.h"
#include "tests/game/support/fixtures.h"
#include "tests/game/support/game_world.h"

namespace {

using namespace Game::Scripts;
using gametest::GameWorld;

// The argument is the inside of a JSON object, without braces or a trailing comma. The object has
// no parent and no position, so its swing is centred on the origin unless a test moves it first.
std::string oscillator(const std::string& fields) {
  return R"({"objects": [{"name": "Swing", "components": [{"type": "Oscillator", "fields": {)" + fields + "}}]}]}";
}

// The offset along the direction is amplitude * cos(omega * t + startPhi), with t counted from the
// first step. At t = 0 the cosine is 1, so the object goes straight to 5 instead of easing out
// from its centre.
TEST(Oscillator, SwingsAboutWhereItStoodByTheCosineLaw) {
  GameWorld w;
  w.loadText(oscillator(R"("directer": [0, 1, 0], "amplitude": 5, "omega": 10, "startPhi": 0)"));
  engine::Transform& t = w.find("Swing")->transform();
  w.frame();
  // Read after the first frame, because the swing's own clock begins with that step and not with
  // the loading.
  EXPECT_NEAR(t.position().y, 5.f, 1e-4f) << "the first step jumps by the full swing";
  // pi / 10 s later: the far end.
  const double start = w.engine().time().time;
  w.runUntil([&] { return w.engine().time().time - start >= 0.31415; }, 100);
  const double dt = w.engine().time().time - start;
  // The wait ends on the first frame at or past the mark, so the expected place is worked out from
  // the time really elapsed. At 60 frames a second that is 19 frames, 0.3167 s: a phase of 3.167,
  // just past pi, and y about -4.998.
  EXPECT_NEAR(t.position().y, 5.f * std::cos(10.f * static_cast<float>(dt)), 1e-3f);
  EXPECT_LT(t.position().y, -4.9f);
  w.runUntil([&] { return w.engine().time().time - start >= 0.6283; }, 100);
  EXPECT_GT(t.position().y, 4.9f);
}

TEST(Oscillator, WithoutADirectionItStays) {
  GameWorld w;
  w.loadText(oscillator(R"("directer": [0, 0, 0])"));
  w.find("Swing")->transform().setPosition({1, 2, 3});
  w.frames(10);
  // Compared exactly, without a tolerance: a zero direction must add nothing at all, and the place
  // given before the first frame must survive.
  EXPECT_EQ(w.find("Swing")->transform().position(), (engine::Vec3{1, 2, 3}));
}

TEST(Oscillator, AnObjectMovedByAnythingElseIsPutBackOnItsCurve) {
  GameWorld w;
  w.loadText(oscillator(R"("directer": [1, 0, 0], "amplitude": 2, "omega": 3)"));
  engine::Transform& t = w.find("Swing")->transform();
  w.frames(5);  // began in frame 1
  t.setPosition({50, 50, 50});
  w.frame();    // frame 6: 5 frames after the start
  // Five frames at 60 a second give a phase of 3 * 5 / 60 = 0.25, so x is 2 * cos(0.25), about
  // 1.94. That y and z return to 0 shows the whole position is written each step, not added to.
  EXPECT_TRUE(engine::nearlyEqual(t.position(), {2.f * std::cos(3.f * 5.f / 60.f), 0, 0}, 1e-4f));
  // The move to 50 must not be taken for a new centre, or the swing would wander off with every
  // outside push.
  EXPECT_EQ(w.find("Swing")->get<Oscillator>()->SwingCentre(), engine::Vec3{});
}

TEST(Rotor, TurnsItsSpeedInDegreesPerSecondOfGameTimeAboutItsForwardAxis) {
  GameWorld w;
  w.loadText(R"({"objects": [{"name": "Blade", "components": [{"type": "Rotor", "fields": {"speed": 100}}]}]})");
  engine::Transform& t = w.find("Blade")->transform();
  w.frames(60);
  // Sixty frames make one second, so a speed of 100 gives 100 degrees. That is under a full turn,
  // and the angle reads back without wrapping.
  EXPECT_NEAR(t.localEulerAngles().z, 100.f, 1e-2f);
  EXPECT_NEAR(t.localEulerAngles().x, 0.f, 1e-3f);
  w.engine().time().timeScale = 0.f;
  w.frames(30);
  EXPECT_NEAR(t.localEulerAngles().z, 100.f, 1e-2f) << "stands still while game time is paused";
}

TEST(RotateArbitrary, AddsItsRatesTimesTheSmoothedFrameTime) {
  GameWorld w;
  w.loadText(R"({"objects": [{"name": "Spin", "components": [{"type": "RotateArbitrary", "fields": {"speed": [0, 90, 0]}}]}]})");
  w.frames(30);
  // Thirty equal frames are half a second: 90 * 0.5 = 45 degrees. With a steady frame rate, the
  // smoothed frame time agrees with the plain one.
  EXPECT_NEAR(w.find("Spin")->transform().localEulerAngles().y, 45.f, 1e-2f);
}

TEST(Saw, DamagesOnlyAPlayerAndADamageOfTwoKillsANumberOfTwo) {
  gametest::PlayerSceneOptions o;
  o.playerHp = 2;
  // Without a level nothing starts the run, so the player stands still while the crate is tried on
  // the blade, until the state is changed by hand below.
  o.withLevel = false;
  // Not tagged "Saw": only the saw's own collision counts.
  o.extra = R"(, {"name": "Blade", "position": [0, 0, 2], "components": [
      {"type": "BoxCollider", "fields": {"size": [1, 1.5, 0.3], "center": [0, 0.75, 0]}}, {"type": "Saw", "fields": {"damage": 2}}]},
    {"name": "Crate", "position": [5, 0, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})";
  GameWorld w;
  w.loadText(gametest::playerScene(o));
  auto* p = Character::Player::Instance();
  w.find("Crate")->transform().setPosition({0, 0.5f, 2});  // anything else: nothing
  w.frames(2);
  EXPECT_FALSE(w.logged("bi tru 2 mau"));
  p->ChangeState(p->MoveState.get());
  ASSERT_TRUE(w.runUntil([&] { return w.logged("bi tru 2 mau"); }, 60));
  EXPECT_EQ(p->GetHp(), 0);
  // The damage only lowers the number to 0. The change to the die state comes from the player's
  // next step, hence one more frame.
  w.frame();
  EXPECT_EQ(p->CurrentState(), p->DieState.get()) << "through the any-state check";
  EXPECT_FALSE(w.find("Lose")->get<engine::ui::Canvas>()->enabled()) << "a death by the saw's damage shows no lose screen";
  EXPECT_EQ(w.countLogged("bi tru 2 mau"), 1) << "a lasting contact damages once";
}

// Whole turns are added or taken away only until the angle lies in 0 to 360, both ends included.
// So 720 stops at 360 and not at 0, while -720 climbs to 0.
TEST(MathUtils, Clamp360FoldsByWholeTurns) {
  struct Case {
    float in, out;
  };
  for (Case c : {Case{0, 0}, Case{360, 360}, Case{720, 360}, Case{-30, 330}, Case{-720, 0}, Case{360.5f, 0.5f},
                 Case{-390, 330}, Case{1000.25f, 280.25f}, Case{123, 123}}) {
    const float got = Plumvane::MathUtils::Clamp360(c.in);
    EXPECT_FLOAT_EQ(got, c.out) << c.in;
    // The comparison above treats -0 and 0 as equal, so the sign is checked on its own. A
    // remainder taken with fmod would give -0 for -720.
    EXPECT_FALSE(std::signbit(got)) << c.in;
  }
}

// Stepping by 360 never changes an infinity, so a plain loop would not end. These values must come
// back by another way: infinities stay infinite and NaN stays NaN.
TEST(MathUtils, Clamp360ReturnsAtOnceForAnglesTheLoopsCouldNotFinish) {
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_TRUE(std::isinf(Plumvane::MathUtils::Clamp360(std::numeric_limits<float>::infinity())));
  EXPECT_TRUE(std::isinf(Plumvane::MathUtils::Clamp360(-std::numeric_limits<float>::infinity())));
  EXPECT_TRUE(std::isnan(Plumvane::MathUtils::Clamp360(std::numeric_limits<float>::quiet_NaN())));
  const float huge = Plumvane::MathUtils::Clamp360(1e30f);  // 1e30 - 360 == 1e30 in float
  // Neighbouring floats near 1e30 lie far more than 360 apart, so no particular angle is
  // meaningful here and only the range is checked.
  EXPECT_GE(huge, 0.f);
  EXPECT_LE(huge, 360.f);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
}

}  // namespace
