// Sleepers that owe their updates: a clock asleep must read, at every moment a reader can look,
// bit for bit what its twin that never sleeps reads, whatever happens to it meanwhile.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/log/log.h"

using namespace engine;

namespace {

// Runs a float clock in its update step, the way an animator runs its time; sleeps owing its
// steps whenever `sleepy`.
class Clock : public Component {
  ENGINE_COMPONENT(Clock)
 public:
  void onUpdate() override {
    tick(engine().time().deltaTime);
    if (sleepy) engine().sleep(*this, {.owesUpdates = true});
  }
  void onCatchUp(std::span<const float> deltaTimes) override {
    ++catchUps;
    if (paid) ++*paid;
    for (float dt : deltaTimes) tick(dt);
  }
  float read() {
    engine().settle(*this);
    return seconds;
  }
  bool sleepy = false;
  float rate = 0.37f;
  float seconds = 0.f;
  int steps = 0;
  int catchUps = 0;
  int* paid = nullptr;  // counts the catch-ups where the test can still read it

 private:
  void tick(float dt) {
    seconds += dt * rate;
    ++steps;
  }
};

// Calls `act` in its update step (its place in the step is its place in creation order).
class Actor : public Component {
  ENGINE_COMPONENT(Actor)
 public:
  void onUpdate() override {
    if (act) act(engine().time().frameCount);
  }
  std::function<void(std::uint64_t frame)> act;
};

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Frame durations that do not add up evenly in floats.
double frameSeconds(std::uint64_t frame) { return (1.0 + double(frame % 7) * 0.37) / 60.0; }

// Four components in this order: a reader, the sleepy clock, its twin, a reader.
struct Twins {
  Twins() {
    log::setStderrEnabled(false);
    before = &engine.createObject("Before").add<Actor>();
    sleeper = &engine.createObject("Sleeper").add<Clock>();
    twin = &engine.createObject("Twin").add<Clock>();
    after = &engine.createObject("After").add<Actor>();
    sleeper->sleepy = true;
    // Both readers compare the two clocks from their places in the step, before and after.
    auto compare = [this](const char* where) {
      return [this, where](std::uint64_t frame) {
        if (!sameBits(sleeper->read(), twin->read()) || sleeper->steps != twin->steps)
          mismatches.push_back(std::string(where) + " frame " + std::to_string(frame));
      };
    };
    before->act = compare("before");
    after->act = compare("after");
  }
  void frames(int n, const std::function<void(std::uint64_t frame)>& eachFrame = {}) {
    for (int i = 0; i < n; ++i) {
      const std::uint64_t next = engine.time().frameCount + 1;
      if (eachFrame) eachFrame(next);
      engine.frame(frameSeconds(next));
    }
  }
  // Between frames too (a draw step's reader).
  void expectSame(const char* what) {
    EXPECT_TRUE(sameBits(sleeper->read(), twin->read())) << what;
    EXPECT_EQ(sleeper->steps, twin->steps) << what;
    EXPECT_TRUE(mismatches.empty()) << what << ": " << (mismatches.empty() ? "" : mismatches.front());
  }

  Engine engine;
  Actor* before = nullptr;
  Clock* sleeper = nullptr;
  Clock* twin = nullptr;
  Actor* after = nullptr;
  std::vector<std::string> mismatches;
};

class OwedUpdatesTest : public ::testing::Test, public Twins {};

TEST_F(OwedUpdatesTest, AClockAsleepReadsAsItsTwinAwakeFromEveryPlaceInTheFrame) {
  frames(200);
  EXPECT_TRUE(engine.asleep(*sleeper));
  EXPECT_GT(sleeper->catchUps, 100) << "paid by the readers, not run";
  expectSame("200 frames");
}

TEST(OwedUpdates, WhatHappensToTheSleeperMeanwhileIsFollowedExactly) {
  struct Case {
    const char* what;
    // Called before each frame with its number; frames 20..29 are the change's frames.
    void (*change)(Twins& t, std::uint64_t frame);
  };
  const Case cases[] = {
      {"disabled for ten frames",
       [](Twins& t, std::uint64_t f) {
         if (f == 20 || f == 30)
           for (Clock* c : {t.sleeper, t.twin}) c->setEnabled(f == 30);
       }},
      {"its object inactive for ten frames",
       [](Twins& t, std::uint64_t f) {
         if (f == 20 || f == 30)
           for (Clock* c : {t.sleeper, t.twin}) c->object().setActive(f == 30);
       }},
      {"disabled and enabled from the step, before its place",
       [](Twins& t, std::uint64_t f) {
         t.before->act = [&t, f](std::uint64_t) {
           if (f == 20 || f == 30)
             for (Clock* c : {t.sleeper, t.twin}) c->setEnabled(f == 30);
         };
       }},
      {"disabled and enabled from the step, after its place",
       [](Twins& t, std::uint64_t f) {
         t.after->act = [&t, f](std::uint64_t) {
           if (f == 20 || f == 30)
             for (Clock* c : {t.sleeper, t.twin}) c->setEnabled(f == 30);
         };
       }},
      {"woken from the step, before its place",
       [](Twins& t, std::uint64_t f) {
         t.before->act = [&t, f](std::uint64_t) {
           if (f == 25) t.engine.wake(*t.sleeper);
         };
       }},
      {"woken from the step, after its place",
       [](Twins& t, std::uint64_t f) {
         t.after->act = [&t, f](std::uint64_t) {
           if (f == 25) t.engine.wake(*t.sleeper);
         };
       }},
  };
  for (const Case& c : cases) {
    Twins t;
    t.frames(60, [&](std::uint64_t f) { c.change(t, f); });
    t.before->act = t.after->act = nullptr;
    t.expectSame(c.what);
    EXPECT_TRUE(t.engine.asleep(*t.sleeper)) << c.what << ": asleep again once running";
  }
}

TEST_F(OwedUpdatesTest, ASleeperReleasedWhileOwingIsPaidNothing) {
  frames(30);
  before->act = after->act = nullptr;  // no reader pays it
  int paid = 0;
  sleeper->paid = &paid;
  frames(30);
  engine.destroy(sleeper->object());
  frames(1);
  EXPECT_EQ(paid, 0) << "30 frames owed, none paid";
  EXPECT_EQ(engine.sleepingCount(), 0u);
}

TEST_F(OwedUpdatesTest, ALongSleepIsPaidWhenTheLogIsFullAndStaysExact) {
  before->act = after->act = nullptr;
  frames(static_cast<int>(Sleepers::kMostLoggedFrames) + 10);
  // Unread, it was paid all it owed when the log filled up, and only the frames since are owed.
  EXPECT_GE(sleeper->steps, static_cast<int>(Sleepers::kMostLoggedFrames));
  EXPECT_LT(twin->steps - sleeper->steps, 20);
  expectSame("past a full log");
}

TEST(OwedUpdatesRules, OnlyARunningComponentWithAnUpdateStepCanOweIt) {
  log::setStderrEnabled(false);
  Engine e;
  Clock& idle = e.createObject("Idle").add<Clock>();
  EXPECT_FALSE(e.sleep(idle, {.owesUpdates = true})) << "not started";
  e.frame(1.0 / 60);
  idle.setEnabled(false);
  EXPECT_FALSE(e.sleep(idle, {.owesUpdates = true})) << "disabled";
  idle.setEnabled(true);
  EXPECT_TRUE(e.sleep(idle, {.owesUpdates = true}));
}

}  // namespace
