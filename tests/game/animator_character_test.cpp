// The animation drivers: spacing of triggers, the latest-wins rule, the named operations.
#include <gtest/gtest.h>

#include "game/characters/animator_character.h"
#include "game/characters/lv_up_anim.h"
#include "platform/animation/animator.h"
#include "tests/game/support/game_world.h"

namespace {

using Game::Scripts::Character::AnimatorCharacter;
using Game::Scripts::Character::LvUpAnim;
using Game::Scripts::Character::SpacedTriggerDriver;
using gametest::GameWorld;

using Fired = std::vector<std::pair<std::uint64_t, std::string>>;

// Adds the Animator before the driver, so the driver can find it on its own object; no caller here
// sets the animator field. The name is also the key for reading the trace with triggersOf, so two
// drivers in one world need different names.
template <class Driver>
Driver& makeDriver(GameWorld& w, const char* name = "Hero") {
  engine::Object& o = w.engine().createObject(name);
  o.add<engine::animation::Animator>();
  return o.add<Driver>();
}

// Read just before a request, this is the frame number the trace will carry for it, so expected
// frames can be written as offsets from it.
std::uint64_t frameNow(GameWorld& w) { return w.engine().time().frameCount; }

TEST(AnimatorCharacter, FirstRequestFiresAtOnceAndTheNextAfterThePause) {
  GameWorld w;
  auto& d = makeDriver<AnimatorCharacter>(w);
  w.frames(3);
  const auto f = frameNow(w);
  d.Idle();
  d.Attack();  // the player leaving its move state for the attack state, in one frame
  // Thirty frames run past the second pause too, which ends at f + 24, so a stray third trigger
  // would show up in the comparison.
  w.frames(30);
  // 0.2 s at 60 frames a second is 12 frames.
  EXPECT_EQ(w.triggersOf("Hero"), (Fired{{f, "Idle"}, {f + 12, "Attack"}}));
}

TEST(AnimatorCharacter, OfSeveralRequestsInOnePauseOnlyTheLastFires) {
  GameWorld w;
  auto& d = makeDriver<AnimatorCharacter>(w);
  w.frame();
  const auto f = frameNow(w);
  d.SetTrigger("Walk");
  w.frames(2);
  d.Idle();
  w.frames(3);
  d.Die();
  // The requests come 0, 2 and 5 frames after "Walk" was asked for, all inside its 12-frame pause.
  // There is one waiting place: "Idle" is replaced by "Die", and "Die" by "Run". The pause counts
  // from the trigger that fired, so later requests do not push f + 12 back.
  d.Run();
  EXPECT_EQ(w.engine().tasks().runningCount(), 1u) << "a request during a pause must not start a second task";
  w.frames(30);
  EXPECT_EQ(w.triggersOf("Hero"), (Fired{{f, "Walk"}, {f + 12, "Run"}}));
}

TEST(AnimatorCharacter, AnIdlePauseEndsTheTaskAndTheNextRequestFiresAtOnce) {
  GameWorld w;
  auto& d = makeDriver<AnimatorCharacter>(w);
  w.frame();
  d.Run();
  // One frame more than the 12-frame pause, so the task has woken, found no request and ended.
  w.frames(13);  // the pause is over with nothing waiting
  EXPECT_FALSE(d.isRunning());
  EXPECT_EQ(w.engine().tasks().runningCount(), 0u);
  w.frames(60);
  const auto f = frameNow(w);
  d.Die();
  // "Run" is already in the trace, so only the last entry is compared. No frame runs after the
  // request, which shows that it fires inside the call.
  EXPECT_EQ(w.triggersOf("Hero").back(), (std::pair<std::uint64_t, std::string>{f, "Die"}));
  // A trigger opens its own pause even when nothing waits behind it.
  EXPECT_TRUE(d.isRunning());
}

TEST(AnimatorCharacter, NamedOperationsRequestTheirTriggerThenLog) {
  struct Case {
    void (AnimatorCharacter::*op)();
    const char* trigger;
    const char* log;  // "" for none
  };
  const Case cases[] = {
      {&AnimatorCharacter::Idle, "Idle", ""},
      {&AnimatorCharacter::Walk, "Walk", ""},
      {&AnimatorCharacter::Run, "Run", ""},
      {&AnimatorCharacter::Die, "Die", ""},
      {&AnimatorCharacter::Attack, "Attack", ""},
      {&AnimatorCharacter::PrepareAttackBoss, "Prepare Attack", "Prepare attack boss anim"},
      {&AnimatorCharacter::Jump, "Jump", "Da nhay"},
      {&AnimatorCharacter::AttackBoss, "Attack Boss", "attack boss"},
  };
  for (const Case& c : cases) {
    // A new world for each case: on a shared driver the second operation would wait out the first
    // one's pause and would not be in the trace yet.
    GameWorld w;
    auto& d = makeDriver<AnimatorCharacter>(w);
    w.frame();
    (d.*c.op)();
    ASSERT_EQ(w.triggersOf("Hero").size(), 1u) << c.trigger;
    EXPECT_EQ(w.triggersOf("Hero")[0].second, c.trigger);
    // The trigger line comes before the log line.
    std::vector<std::string> kinds;
    // Keeps the trace order but drops the other kinds of line, so the comparison below checks both
    // the order and the number of triggers and logs.
    for (const auto& line : w.traceLines())
      if (line["ev"] == "trigger" || line["ev"] == "log") kinds.push_back(line["ev"]);
    if (*c.log) {
      EXPECT_TRUE(w.logged(c.log)) << c.trigger;
      EXPECT_EQ(kinds, (std::vector<std::string>{"trigger", "log"})) << c.trigger;
    } else {
      EXPECT_EQ(kinds, (std::vector<std::string>{"trigger"})) << c.trigger;
    }
  }
}

TEST(AnimatorCharacter, LastHitAndGetDamageOnlyLogAndLeaveTheWaitingRequest) {
  GameWorld w;
  auto& d = makeDriver<AnimatorCharacter>(w);
  w.frame();
  const auto f = frameNow(w);
  d.Run();
  d.Attack();  // waiting
  // Called while "Attack" holds the waiting place: a trigger request from either method would
  // replace it, and the last comparison would then show another name at f + 12.
  d.LastHit();
  d.GetDamage();
  EXPECT_EQ(d.pendingTrigger(), "Attack");
  EXPECT_TRUE(w.logged("Last Hit"));
  EXPECT_TRUE(w.logged("todo get damaged"));
  w.frames(20);
  EXPECT_EQ(w.triggersOf("Hero"), (Fired{{f, "Run"}, {f + 12, "Attack"}}));
}

TEST(AnimatorCharacter, SpacingIsFixedAtCreation) {
  GameWorld w;
  engine::Object& o = w.engine().createObject("Hero");
  o.add<engine::animation::Animator>();
  // The object is kept inactive so that delayTime can be set before the creation handler reads it.
  o.initActive(false);
  auto& d = o.add<AnimatorCharacter>();
  d.delayTime = 0.5f;
  o.setActive(true);  // creation: the wait is made now, at 0.5 s
  d.delayTime = 0.1f;  // too late to matter
  w.frame();
  const auto f = frameNow(w);
  d.Idle();
  d.Run();
  w.frames(40);
  // 0.5 s at 60 frames a second is 30 frames. Had the later 0.1 s counted, "Run" would have fired
  // at f + 6.
  EXPECT_EQ(w.triggersOf("Hero"), (Fired{{f, "Idle"}, {f + 30, "Run"}}));
}

TEST(AnimatorCharacter, FindsTheAnimatorOfItsObjectWhenNoneIsAuthored) {
  GameWorld w;
  auto& d = makeDriver<AnimatorCharacter>(w);
  // Compares addresses: the driver must hold the very component that sits on its object, though
  // nothing assigned it.
  EXPECT_EQ(d.animator.get(), d.object().get<engine::animation::Animator>());
}

TEST(AnimatorCharacter, ARequestBeforeCreationSetsTheDriverUpFirst) {
  GameWorld w;
  engine::Object& o = w.engine().createObject("Hero");
  o.initActive(false);  // nothing created yet, as while a scene is being built
  o.add<engine::animation::Animator>();
  auto& d = o.add<AnimatorCharacter>();
  o.setActive(true);
  w.frame();
  EXPECT_NE(d.animator.get(), nullptr);
  engine::Object& late = w.engine().createObject("Late");
  late.initActive(false);
  late.add<engine::animation::Animator>();
  auto& early = late.add<AnimatorCharacter>();
  // The object is still inactive, so this call has to do the setup itself. The creation that
  // follows on activation must not lose either request.
  early.Idle();  // before its creation handler
  early.Run();
  late.setActive(true);
  // Covers the 12-frame pause between the two triggers. Only their order is checked, not their
  // frames.
  w.frames(15);
  ASSERT_EQ(w.triggersOf("Late").size(), 2u);
  EXPECT_EQ(w.triggersOf("Late")[0].second, "Idle");
  EXPECT_EQ(w.triggersOf("Late")[1].second, "Run");
}

TEST(AnimatorCharacter, ATaskStoppedByDeactivationDoesNotBlockLaterRequests) {
  GameWorld w;
  auto& d = makeDriver<AnimatorCharacter>(w);
  w.frame();
  d.Idle();
  d.Run();  // waits in the pause
  d.object().setActive(false);  // the engine stops the task
  w.frames(20);
  d.object().setActive(true);
  const auto f = frameNow(w);
  d.Die();
  const Fired fired = w.triggersOf("Hero");
  ASSERT_FALSE(fired.empty());
  // A driver that still believed its stopped task was running would only store "Die", and the last
  // entry would not be "Die" at f. Whether the waiting "Run" ever fires is left open, since only
  // the last entry is compared.
  EXPECT_EQ(fired.back(), (std::pair<std::uint64_t, std::string>{f, "Die"}));
}

TEST(LvUpAnim, BehavesLikeTheCharacterDriverWithTheOneTriggerLvUp) {
  GameWorld w;
  auto& label = makeDriver<LvUpAnim>(w, "Label");
  auto& hero = makeDriver<AnimatorCharacter>(w, "Hero");
  w.frame();
  const auto f = frameNow(w);
  // The same sequence on both: request, request in the pause, two more in the pause.
  label.Play();
  hero.SetTrigger("LvUp");
  w.frames(2);
  label.Play();
  // The repeated name is not dropped as a duplicate: it waits like another request and fires at f
  // + 12.
  hero.SetTrigger("LvUp");
  w.frames(30);
  EXPECT_EQ(w.triggersOf("Label"), (Fired{{f, "LvUp"}, {f + 12, "LvUp"}}));
  EXPECT_EQ(w.triggersOf("Label"), w.triggersOf("Hero"));
}

}  // namespace
