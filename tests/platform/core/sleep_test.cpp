// Sleeping components: out of the step lists until their rule fires, and never woken late: a
// write that fires the rule during a step wakes the sleeper in time for its turn in that step.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/core/engine.h"
#include "platform/log/log.h"

using namespace engine;

namespace {

// Puts components to sleep in an Engine under different rules, then moves, turns, writes, disables
// or destroys what the rule names. The tests look twice: asleep() right after the change, and the
// late steps recorded by Dozer in the next frames. Carrier makes its write from inside the late
// step, so a wake can be placed against the turns of sleepers created before and after it. A
// component first runs through a frame to be started, and records left from such frames are
// cleared before new ones are counted. The table tests build a new Engine per case, so no sleep or
// position carries over.
constexpr double kFrame = 1.0 / 60.0;

// Notes the frames its late step ran in.
class Dozer : public Component {
  ENGINE_COMPONENT(Dozer)
 public:
  void onLateUpdate() override { ran.push_back(engine().time().frameCount); }
  std::vector<std::uint64_t> ran;
};

// Moves the traveller by `step` along z in its late step, from frame `from` on.
class Carrier : public Component {
  ENGINE_COMPONENT(Carrier)
 public:
  void onLateUpdate() override {
    // The move is relative to where the traveller stands, so the path grows by the length of
    // `step` per frame, and the frame numbered `from` is already one of them.
    if (traveller && engine().time().frameCount >= from) traveller->setLocalPosition(traveller->localPosition() + step);
  }
  Transform* traveller = nullptr;
  Vec3 step{0, 0, 1};
  std::uint64_t from = 1;
};

class SleepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setStderrEnabled(false);
    camera = &engine.createObject("Camera").transform();
    engine.frame(kFrame);
  }
  // Runs a whole engine frame, not just the new component: sleepers made earlier and still awake
  // gain a record, and a Carrier already due would move. The result is started, awake and has an
  // empty record.
  Dozer& dozer(const char* name = "Dozer") {
    Dozer& d = engine.createObject(name).add<Dozer>();
    engine.frame(kFrame);  // started
    d.ran.clear();
    return d;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
  std::uint64_t frameNow() const { return engine.time().frameCount; }

  Engine engine;
  Transform* camera = nullptr;
};

TEST_F(SleepTest, ASleeperSkipsItsStepsUntilTheTravellerHasRunItsTravel) {
  Dozer& d = dozer();
  ASSERT_TRUE(engine.sleep(d, {.traveller = camera, .travel = 10.f}));
  EXPECT_TRUE(engine.asleep(d));
  // Back and forth: the path run counts, never less than the distance from where it fell asleep.
  for (float z : {2.f, 0.f, 2.f, 0.f}) {
    // Four moves of 2 make a path of 8, still under 10, although the camera ends where it began.
    camera->setLocalPosition({0, 0, z});
    engine.frame(kFrame);
  }
  EXPECT_TRUE(d.ran.empty());
  EXPECT_TRUE(engine.asleep(d));
  camera->setLocalPosition({0, 0, 2.5f});  // a path of 10.5
  EXPECT_FALSE(engine.asleep(d)) << "woken inside the write";
  engine.frame(kFrame);
  EXPECT_EQ(d.ran, (std::vector<std::uint64_t>{frameNow()}));
}

TEST(SleepRules, EachRuleWakesAndNothingElseDoes) {
  log::setStderrEnabled(false);
  struct Case {
    const char* what;
    // Plain function pointers, so the lambdas can capture nothing and reach the scene through
    // these two arguments.
    void (*act)(Transform& camera, Transform& watched);
    bool wakes;
  };
  const Case cases[] = {
      {"the traveller runs its travel", [](Transform& c, Transform&) { c.setLocalPosition({0, 0, 10.5f}); }, true},
      {"the traveller runs less", [](Transform& c, Transform&) { c.setLocalPosition({0, 0, 9.f}); }, false},
      {"the traveller turns", [](Transform& c, Transform&) { c.setLocalRotation(Quat::euler(0, 1, 0)); }, true},
      {"the traveller's parent moves it",
       [](Transform& c, Transform&) { c.parent()->setLocalPosition({0, 0, 11.f}); }, true},
      {"a watched transform is written", [](Transform&, Transform& w) { w.setLocalScale({2, 2, 2}); }, true},
      {"a watched transform is written with its own value",
       [](Transform&, Transform& w) { w.setLocalPosition(w.localPosition()); }, true},
      {"only another transform is written", [](Transform&, Transform&) {}, false},
  };
  for (const Case& c : cases) {
    Engine e;
    Transform& rig = e.createObject("Rig").transform();
    // A child of Rig, so that moving the parent by 11 carries the camera past its travel of 10
    // while its own local position stays unwritten.
    Transform& cam = e.createObject("Camera", rig).transform();
    Transform& watched = e.createObject("Watched").transform();
    Transform& other = e.createObject("Other").transform();
    Dozer& d = e.createObject("Dozer").add<Dozer>();
    e.frame(kFrame);
    const Transform* list[] = {&watched};
    ASSERT_TRUE(e.sleep(d, {.traveller = &cam, .travel = 10.f, .watched = list, .watchedCount = 1})) << c.what;
    d.ran.clear();
    // Written in every case before the case's own act. The cases that expect no wake therefore
    // also show that an unwatched transform has no effect, and the last one needs an empty act.
    other.setLocalPosition({100, 0, 0});
    c.act(cam, watched);
    EXPECT_EQ(!e.asleep(d), c.wakes) << c.what;
    e.frame(kFrame);
    EXPECT_EQ(!d.ran.empty(), c.wakes) << c.what;
  }
}

TEST(SleepRules, ABandAlongTheViewAxisWakesOnlyByMovesTowardsItsEdges) {
  log::setStderrEnabled(false);
  // The camera faces +x (turned a quarter about y), so its forward moves are along x.
  struct Case {
    const char* what;
    Vec3 to;
    bool turn;
    bool wakes;
  };
  // The same rotation the camera gets below, so multiples of these vectors are distances along and
  // across its view axis. The camera sleeps at the origin, which makes `to` its whole
  // displacement.
  const Vec3 forward = Quat::euler(0, 90, 0) * Vec3::forward();
  const Vec3 side = Quat::euler(0, 90, 0) * Vec3::right();
  const Case cases[] = {
      {"forwards past the advance", forward * 10.5f, false, true},
      {"forwards short of it", forward * 9.f, false, false},
      {"sideways, however far", side * 100.f, false, false},
      {"backwards short of the retreat", forward * -3.5f, false, false},
      {"backwards past it", forward * -4.5f, false, true},
      {"up and forwards short", forward * 9.f + Vec3{0, 50, 0}, false, false},
      {"a turn in place", {}, true, true},
  };
  for (const Case& c : cases) {
    Engine e;
    Transform& cam = e.createObject("Camera").transform();
    // Turned before the sleep begins, because a turn during it would itself fire the rule.
    cam.setLocalRotation(Quat::euler(0, 90, 0));
    Dozer& d = e.createObject("Dozer").add<Dozer>();
    e.frame(kFrame);
    // The band runs from 4 behind to 10 ahead, measured along the axis alone: 9 forwards with 50
    // up is a move of about 51, yet counts as 9 and leaves the sleeper asleep.
    ASSERT_TRUE(e.sleep(d, {.traveller = &cam, .advance = 10.f, .retreat = 4.f})) << c.what;
    d.ran.clear();
    cam.setLocalPosition(c.to);
    if (c.turn) cam.setLocalRotation(Quat::euler(0, 91, 0));
    EXPECT_EQ(!e.asleep(d), c.wakes) << c.what;
    e.frame(kFrame);
    EXPECT_EQ(!d.ran.empty(), c.wakes) << c.what;
  }
  // An open side: never woken that way; refused without a traveller, with a travel beside it,
  // or with a negative edge.
  Engine e;
  Transform& cam = e.createObject("Camera").transform();
  Dozer& d = e.createObject("Dozer").add<Dozer>();
  e.frame(kFrame);
  const float any = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(e.sleep(d, {.advance = 5.f}));
  EXPECT_FALSE(e.sleep(d, {.traveller = &cam, .travel = 3.f, .advance = 5.f}));
  EXPECT_FALSE(e.sleep(d, {.traveller = &cam, .advance = 5.f, .retreat = -1.f}));
  ASSERT_TRUE(e.sleep(d, {.traveller = &cam, .advance = any, .retreat = 2.f}));
  cam.setLocalPosition({0, 0, 1e6f});
  EXPECT_TRUE(e.asleep(d)) << "forwards, never";
  // The edge is measured from where the sleep began, not from the furthest point reached: this
  // jump back is over a million long but ends 1.5 behind the start, inside the retreat of 2.
  cam.setLocalPosition({0, 0, -1.5f});
  EXPECT_TRUE(e.asleep(d)) << "back behind where it fell asleep, short of the retreat";
  cam.setLocalPosition({0, 0, -2.5f});
  EXPECT_FALSE(e.asleep(d)) << "backwards past the retreat";
}

TEST(SleepRules, AWatchedComponentWakesByItsEnabledFlagOrItsRelease) {
  log::setStderrEnabled(false);
  Engine e;
  Dozer& d = e.createObject("Dozer").add<Dozer>();
  Dozer& label = e.createObject("Label").add<Dozer>();
  e.frame(kFrame);
  ASSERT_TRUE(e.sleep(d, {.watchedComponent = &label}));
  label.setEnabled(true);  // no change
  e.frame(kFrame);
  EXPECT_TRUE(e.asleep(d));
  label.setEnabled(false);
  EXPECT_FALSE(e.asleep(d)) << "woken inside the change";
  // The label is still disabled here. Sleeping on it is accepted all the same, since a change of
  // the flag ends the sleep, not its value.
  ASSERT_TRUE(e.sleep(d, {.watchedComponent = &label}));
  e.destroy(label);
  EXPECT_TRUE(e.asleep(d)) << "marked only";
  e.frame(kFrame);
  EXPECT_FALSE(e.asleep(d)) << "woken as it went";
  EXPECT_EQ(e.sleepingCount(), 0u);
  // Without anything to watch, only wake() ends the sleep.
  ASSERT_TRUE(e.sleep(d, {}));
  e.frame(kFrame);
  d.ran.clear();
  e.frame(kFrame);
  EXPECT_TRUE(d.ran.empty());
  e.wake(d);
  e.frame(kFrame);
  EXPECT_EQ(d.ran.size(), 1u);
}

TEST_F(SleepTest, AWriteDuringTheStepWakesALaterSleeperForThisStepAndAnEarlierOneForTheNext) {
  Dozer& before = dozer("Before");
  Carrier& carrier = engine.createObject("Carrier").add<Carrier>();
  carrier.traveller = camera;
  carrier.step = {0, 0, 6};
  // Keeps the carrier still during the frame that dozer("After") runs; the real start is set once
  // both sleepers are asleep.
  carrier.from = 1000000;
  Dozer& after = dozer("After");
  // Before was awake in the frame that started After, so it has a record to drop.
  before.ran.clear();
  for (Dozer* d : {&before, &after}) ASSERT_TRUE(engine.sleep(*d, {.traveller = camera, .travel = 10.f}));
  const std::uint64_t firstMove = frameNow() + 1;
  carrier.from = firstMove;
  frames(2);  // a path of 6, then of 12 in the carrier's step of the second frame
  EXPECT_EQ(after.ran, (std::vector<std::uint64_t>{firstMove + 1})) << "after the carrier: in the frame of the write";
  EXPECT_TRUE(before.ran.empty()) << "before the carrier: its turn had passed";
  // The write in the second frame had already woken Before, so its late step runs at its ordinary
  // turn in this third frame.
  frames(1);
  EXPECT_EQ(before.ran, (std::vector<std::uint64_t>{firstMove + 2}));
}

TEST_F(SleepTest, ReleasesOfTheSleeperOrOfWhatItWatchesLeaveNothingBehind) {
  Object& watchedObject = engine.createObject("Watched");
  Dozer& d = dozer();
  const Transform* list[] = {&watchedObject.transform()};
  ASSERT_TRUE(engine.sleep(d, {.traveller = camera, .travel = 10.f, .watched = list, .watchedCount = 1}));
  engine.destroy(watchedObject);
  frames(1);
  EXPECT_FALSE(engine.asleep(d)) << "woken as what it watched went";
  EXPECT_EQ(engine.sleepingCount(), 0u);

  ASSERT_TRUE(engine.sleep(d, {.traveller = camera, .travel = 10.f}));
  engine.destroy(d.object());
  frames(1);
  EXPECT_EQ(engine.sleepingCount(), 0u);
  // 50 is well past the travel of 10, so the mark would fire if the sleeper were still there. `d`
  // must not be used from here on, as its object has been released.
  camera->setLocalPosition({0, 0, 50});  // a stale mark in the heap must not touch the released one
  frames(1);

  Dozer& other = dozer("Other");
  ASSERT_TRUE(engine.sleep(other, {.traveller = camera, .travel = 10.f}));
  engine.destroy(camera->object());  // the traveller itself
  frames(1);
  EXPECT_FALSE(engine.asleep(other));
}

TEST_F(SleepTest, RulesThatCannotBeKeptAreRefused) {
  Dozer& d = dozer();
  EXPECT_FALSE(engine.sleep(d, {.traveller = nullptr, .travel = 10.f}));
  EXPECT_FALSE(engine.sleep(d, {.traveller = camera, .travel = 0.f}));
  // One entry more than the limit. The traveller and travel passed with it are a pair accepted
  // elsewhere, so the list is what gets refused.
  const Transform* many[Sleepers::kMostWatched + 1] = {};
  EXPECT_FALSE(engine.sleep(d, {.traveller = camera, .travel = 10.f, .watched = many,
                                .watchedCount = Sleepers::kMostWatched + 1}));
  EXPECT_FALSE(engine.asleep(d));
  frames(1);
  // A refused sleep changes nothing: the component is still in the step and runs in the next frame
  // as usual.
  EXPECT_EQ(d.ran.size(), 1u);
}

TEST_F(SleepTest, ASleeperDisabledAndEnabledStaysAsleepAndOneWokenWhileInactiveWaitsForItsObject) {
  Dozer& d = dozer();
  ASSERT_TRUE(engine.sleep(d, {.traveller = camera, .travel = 10.f}));
  d.setEnabled(false);
  d.setEnabled(true);
  frames(1);
  EXPECT_TRUE(d.ran.empty());
  d.object().setActive(false);
  // A path of 20 fires the rule while the object is inactive. The sleep ends at once, but the late
  // step waits until the object is active again.
  camera->setLocalPosition({0, 0, 20});
  EXPECT_FALSE(engine.asleep(d));
  frames(1);
  EXPECT_TRUE(d.ran.empty()) << "inactive";
  d.object().setActive(true);
  frames(1);
  EXPECT_EQ(d.ran.size(), 1u);
}

}  // namespace
