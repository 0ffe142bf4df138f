// The animator: triggers to states, trace lines, clip events in game time; controller files;
// animation curves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/animation/animation_curve.h"
#include "platform/animation/animator.h"
#include "platform/content/content_files.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

using namespace engine;
using namespace engine::animation;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// The content root is built from a macro for the source folder, so the tests find their data
// whatever directory they are started from.
const std::string kData = std::string(PLUMVANE_SOURCE_DIR) + "/tests/platform/animation/data";

// Gives each test its own engine, whose trace lines land in `trace`, while log lines land in
// `logged`. The log capture, the content roots and the controller cache live outside the engine
// and outlast a test, so SetUp saves or clears them and TearDown puts them back.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setStderrEnabled(false);
    // The capture holds `this`, so TearDown must put the previous one back before the fixture
    // dies. Otherwise a later log line would write into a dead vector.
    previousCapture = log::setCapture([this](LogLevel, const std::string& line) { logged.push_back(line); });
    previousRoots = content::roots();
    content::setRoots({kData});
    // Cleared after the roots are changed, here and in TearDown, so that a controller read under
    // one set of roots is not served under another.
    clearControllerCache();
    // Parsed as ordered_json because the plain json type sorts its keys by name, which would hide
    // the field order that a test below compares.
    engine.trace().setListener([this](const std::string& line) { trace.push_back(nlohmann::ordered_json::parse(line)); });
  }
  void TearDown() override {
    content::setRoots(previousRoots);
    clearControllerCache();
    log::setCapture(previousCapture);
  }
  Animator& makeAnimator(const std::string& name, const std::string& controller = "animation/character.json") {
    Object& o = engine.createObject(name);
    o.setActive(false);  // fields first, as the scene loader does, then creation
    Animator& a = o.add<Animator>();
    a.controllerPath = controller;
    o.setActive(true);
    return a;
  }
  // Copies out the trigger lines in the order they were traced. The lines are read through a const
  // reference, where looking up a missing key is undefined, so a trace line must have "ev".
  std::vector<nlohmann::ordered_json> triggerLines() const {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& l : trace)
      if (l["ev"] == "trigger") out.push_back(l);
    return out;
  }

  std::vector<nlohmann::ordered_json> trace;
  std::vector<std::string> logged;
  std::vector<std::string> previousRoots;
  log::Capture previousCapture;
  // Declared last and therefore destroyed first: the trace listener stays set until the engine
  // goes, and `trace` must still exist if a line is written on the way out.
  Engine engine;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndATriggerMovesTheStateAtOnce) {
  Animator& a = makeAnimator("Hero");
  ASSERT_TRUE(a.hasController());
  EXPECT_EQ(a.stateName(), "Idle");
  engine.frame(kFrame);
  engine.frame(kFrame);
  EXPECT_NEAR(a.stateTime(), 2 * kFrame, 1e-6);

  a.setTrigger("Run");
  EXPECT_EQ(a.stateName(), "Run");
  EXPECT_EQ(a.clipName(), "run");
  // Compared exactly, since entering a state sets its time to 0 and leaves no rounding behind.
  EXPECT_EQ(a.stateTime(), 0.f);
  a.setTrigger("Die");
  EXPECT_EQ(a.clipName(), "Die");  // a state without a clip poses the clip of its own name

  std::vector<nlohmann::ordered_json> lines = triggerLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["obj"], "Hero");
  EXPECT_EQ(lines[0]["name"], "Run");
  // Two frames ran before the trigger, so the line carries frame 2.
  EXPECT_EQ(lines[0]["f"], 2);
  EXPECT_EQ(lines[1]["name"], "Die");
  // Exactly these fields, in this order: the trace is compared byte for byte.
  std::vector<std::string> keys;
  for (auto it = lines[0].begin(); it != lines[0].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"f", "t", "ev", "obj", "name"}));
}

TEST_F(AnimatorTest, UnknownTriggersAreTracedAndRecordedAndChangeNothing) {
  Animator& a = makeAnimator("Hero");
  a.setTrigger("Run");
  // Moves Run off its start, so that an unknown trigger that restarted the state would show in the
  // time below.
  a.advance(0.1f);
  a.setTrigger("Prepare Attack");
  a.setTrigger("LvUp");
  EXPECT_EQ(a.stateName(), "Run");
  EXPECT_NEAR(a.stateTime(), 0.1f, 1e-6f);
  EXPECT_EQ(a.unknownTriggers(), (std::vector<std::string>{"Prepare Attack", "LvUp"}));
  // One line for "Run" and one for each of the two unknown names: a trigger is traced whether or
  // not the controller knows it.
  EXPECT_EQ(triggerLines().size(), 3u);
}

TEST_F(AnimatorTest, ATriggerToTheCurrentStateRestartsIt) {
  Animator& a = makeAnimator("Hero");
  a.setTrigger("Run");
  a.advance(0.3f);
  a.setTrigger("Run");
  EXPECT_EQ(a.stateTime(), 0.f);
}

TEST_F(AnimatorTest, ClipEventsFireAsTheStatesTimePassesThemOnEveryLoop) {
  Animator& a = makeAnimator("Hero");
  std::vector<std::string> fired;
  a.addEventListener([&](const std::string& e) { fired.push_back(e); });
  a.setTrigger("Run");  // events at 0 (stepL) and 0.25 (stepR), loop of 0.5

  // The steps build on one another: the animator is not reset between them, and `timeAfter` and
  // `loopsAfter` are totals since the trigger. Only `fired` is emptied for each step.
  struct Step {
    float seconds;
    std::vector<std::string> fires;
    float timeAfter;
    int loopsAfter;
  };
  // The fourth step goes from 0.3 to 0.6, which is 0.1 into the second loop. The fifth adds 1.0,
  // two whole loops, so the time is 0.1 again and the loop count goes from 1 to 3.
  const Step steps[] = {
      {0.1f, {"stepL"}, 0.1f, 0},                       // an event at 0 fires on entry
      {0.1f, {}, 0.2f, 0},
      {0.1f, {"stepR"}, 0.3f, 0},
      {0.3f, {"stepL"}, 0.1f, 1},                       // wraps, the next loop's start fires
      {1.0f, {"stepR", "stepL", "stepR", "stepL"}, 0.1f, 3},  // a long frame fires all it passed
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.seconds);
    fired.clear();
    a.advance(s.seconds);
    EXPECT_EQ(fired, s.fires);
    EXPECT_NEAR(a.stateTime(), s.timeAfter, 1e-5f);
    EXPECT_EQ(a.loopCount(), s.loopsAfter);
  }
}

// Whatever a frame lasts (an infinite step, the largest float, NaN, nothing), the animator stays
// at a time inside its loop and a count that never goes negative; the sanitizer build checks
// that no float reaches an int it cannot fit.
TEST_F(AnimatorTest, AnyFrameTimeLeavesATimeInsideTheLoopAndACountThatNeverWraps) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float huge = std::numeric_limits<float>::max();
  for (const float seconds : {inf, huge, 1e30f, nan, -inf, 0.f, -1.f}) {
    SCOPED_TRACE(seconds);
    Animator& a = makeAnimator("Hero");
    a.setTrigger("Run");
    for (int frame = 0; frame < 3000; ++frame) a.advance(seconds);  // past 2^31 loops at 1e6 a step
    EXPECT_TRUE(std::isfinite(a.stateTime()));
    EXPECT_GE(a.stateTime(), 0.f);
    EXPECT_LE(a.stateTime(), 0.5f);
    EXPECT_GE(a.loopCount(), 0);
    if (seconds > 0.f) {
      EXPECT_EQ(a.loopCount(), std::numeric_limits<int>::max());
    }
    // And it goes on as usual at an ordinary frame time.
    const int before = a.loopCount();
    a.advance(0.1f);
    EXPECT_TRUE(std::isfinite(a.stateTime()));
    EXPECT_GE(a.loopCount(), before);
    a.setTrigger("Attack");  // a state that ends: an infinite step ends it and moves on
    a.advance(seconds);
    EXPECT_TRUE(std::isfinite(a.stateTime()));
  }
}

TEST_F(AnimatorTest, ANonLoopingStateEndsWithItsLastEventAndMovesOnOrHolds) {
  Animator& a = makeAnimator("Hero");
  std::vector<std::string> fired;
  a.addEventListener([&](const std::string& e) { fired.push_back(e); });
  a.setTrigger("Attack");
  a.advance(0.05f);
  EXPECT_TRUE(fired.empty());
  a.advance(0.1f);
  EXPECT_EQ(fired, (std::vector<std::string>{"swing"}));
  // `fired` is not cleared here, so the expected list still begins with "swing".
  a.advance(0.3f);  // past the end (0.4): "done" at the very end fires, then Run begins
  EXPECT_EQ(fired, (std::vector<std::string>{"swing", "done"}));
  EXPECT_EQ(a.stateName(), "Run");
  // The steps add up to 0.45, but the 0.05 beyond the end is not carried into Run. Its event at 0
  // has not fired either, as the list above shows.
  EXPECT_EQ(a.stateTime(), 0.f);

  a.setTrigger("Die");
  a.advance(5.f);
  EXPECT_EQ(a.stateName(), "Die");
  EXPECT_FLOAT_EQ(a.normalizedTime(), 1.f);
  // Time has already stopped at the clip's length of 1.25, and more advancing must not move it or
  // wrap it.
  a.advance(5.f);
  EXPECT_FLOAT_EQ(a.stateTime(), 1.25f);
}

TEST_F(AnimatorTest, AListenerThatChangesTheStateStopsTheOldStatesEvents) {
  Animator& a = makeAnimator("Hero");
  std::vector<std::string> fired;
  a.addEventListener([&](const std::string& e) {
    fired.push_back(e);
    if (e == "swing") a.setTrigger("Die");
  });
  // Registered after the listener that changes the state. The expected list has no "second:swing",
  // so the change cuts off the listeners still waiting for the current event as well as the later
  // events.
  Animator::ListenerId second = a.addEventListener([&](const std::string& e) { fired.push_back("second:" + e); });
  a.setTrigger("Attack");
  a.advance(1.f);  // would pass "swing" and "done"
  EXPECT_EQ(fired, (std::vector<std::string>{"swing"}));
  EXPECT_EQ(a.stateName(), "Die");

  // From here one listener is left, so entering Run must give a single "stepL" without a "second:"
  // copy.
  a.removeEventListener(second);
  a.setTrigger("Run");
  fired.clear();
  a.advance(0.01f);
  EXPECT_EQ(fired, (std::vector<std::string>{"stepL"}));
}

TEST_F(AnimatorTest, AnEventCallsTheListenersThereWereWhenItFired) {
  // Listeners that come and go inside an event: the event calls those present when it fired (a
  // listener removed meanwhile, itself included, still runs and may still use what it holds);
  // later events see the changes.
  Animator& a = makeAnimator("Hero");
  std::vector<std::string> fired;
  Animator::ListenerId self = 0, other = 0;
  const std::string held = "a capture long enough to live on the heap:";
  self = a.addEventListener([&, held](const std::string& e) {
    a.removeEventListener(self);
    a.removeEventListener(other);
    a.addEventListener([&](const std::string& later) { fired.push_back("added:" + later); });
    fired.push_back(held + e);
  });
  other = a.addEventListener([&](const std::string& e) { fired.push_back("other:" + e); });
  a.setTrigger("Run");
  a.advance(0.3f);  // stepL at 0, then stepR at 0.25
  EXPECT_EQ(fired, (std::vector<std::string>{held + "stepL", "other:stepL", "added:stepR"}));
}

TEST_F(AnimatorTest, TimeIsGameTimeTimesSpeedAndStopsWhileDisabled) {
  Animator& a = makeAnimator("Hero");
  a.setTrigger("Run");
  engine.time().timeScale = 0.5f;
  engine.frame(0.1);
  EXPECT_NEAR(a.stateTime(), 0.05f, 1e-6f);
  a.setSpeed(2.f);
  engine.frame(0.1);
  EXPECT_NEAR(a.stateTime(), 0.15f, 1e-6f);
  a.setEnabled(false);
  engine.frame(0.1);
  EXPECT_NEAR(a.stateTime(), 0.15f, 1e-6f);
  a.setTrigger("Idle");  // triggers still move a disabled animator
  EXPECT_EQ(a.stateName(), "Idle");
}

TEST_F(AnimatorTest, AnIdleAnimatorSleepsAndReadsBitForBitAsOneThatRunsEveryFrame) {
  // The same loop twice: "Marked" has an event, so its animator never sleeps.
  Animator& asleep = makeAnimator("Sleeper", "animation/twins.json");
  Animator& awake = makeAnimator("Twin", "animation/twins.json");
  awake.play("Marked");
  int framesAsleep = 0;
  std::string firstDifference;
  for (int frame = 1; frame <= 400 && firstDifference.empty(); ++frame) {
    // Along the way: speed and time scale changes, a pause by disabling, a trigger to a pose
    // that ends and holds, and back.
    if (frame == 100)
      for (Animator* a : {&asleep, &awake}) a->setSpeed(1.7f);
    if (frame == 150) engine.time().timeScale = 0.3f;
    if (frame == 200 || frame == 230)
      for (Animator* a : {&asleep, &awake}) a->setEnabled(frame == 230);
    if (frame == 300) {
      asleep.setTrigger("Pose");
      awake.setTrigger("Pose");
    }
    if (frame == 350) {
      asleep.setTrigger("Still");
      awake.setTrigger("Marked");
    }
    engine.frame((1.0 + (frame % 5) * 0.29) / 60.0);
    framesAsleep += engine.asleep(asleep) ? 1 : 0;
    const float a = asleep.stateTime(), b = awake.stateTime();
    if (std::memcmp(&a, &b, sizeof a) != 0 || asleep.loopCount() != awake.loopCount() ||
        asleep.normalizedTime() != awake.normalizedTime())
      firstDifference = "frame " + std::to_string(frame);
  }
  EXPECT_EQ(firstDifference, "");
  EXPECT_GT(framesAsleep, 300);
  EXPECT_FALSE(engine.asleep(awake));
}

TEST_F(AnimatorTest, ATriggerBeforeTheCreationHandlerStillFindsTheController) {
  Object& o = engine.createObject("Early");
  o.setActive(false);
  Animator& a = o.add<Animator>();
  a.controllerPath = "animation/character.json";
  // The trigger therefore has to get the controller from `controllerPath` by itself, without
  // waiting for the creation handler.
  a.setTrigger("Run");  // the object is inactive: no creation handler has run yet
  EXPECT_EQ(a.stateName(), "Run");
  o.setActive(true);  // creation must not reset the state
  EXPECT_EQ(a.stateName(), "Run");
}

TEST_F(AnimatorTest, AMissingControllerIsLoggedOnceAndEveryTriggerIsUnknown) {
  Animator& a = makeAnimator("Hero", "animation/missing.json");
  // A second animator on the same missing file tells one log line per animator from one per file.
  Animator& b = makeAnimator("Twin", "animation/missing.json");
  EXPECT_FALSE(a.hasController());
  a.setTrigger("Run");
  b.setTrigger("Run");
  EXPECT_EQ(a.stateName(), "");
  EXPECT_EQ(a.unknownTriggers(), (std::vector<std::string>{"Run"}));
  // Both triggers have been set by now, so the count also shows that a trigger on an animator
  // without a controller logs nothing more.
  ASSERT_EQ(logged.size(), 2u);  // one per animator, naming it and the file
  EXPECT_NE(logged[0].find("Hero"), std::string::npos);
  EXPECT_NE(logged[0].find("animation/missing.json"), std::string::npos);

  Animator& c = makeAnimator("Escaper", "../animation/character.json");
  EXPECT_FALSE(c.hasController());  // paths from content never leave the content folder
}

TEST_F(AnimatorTest, BadControllersAreRefusedWithTheFileAndTheFault) {
  // `fault` is a fragment that the message must contain, so the rest of the wording can change
  // without breaking the test.
  struct Case {
    const char* text;
    const char* fault;
  };
  const Case cases[] = {
      {"{", "not valid JSON"},
      {"[]", "expected an object"},
      {R"({"states":[]})", "at least one state"},
      {R"({"states":[{"name":"A"}]})", "'length'"},
      {R"({"states":[{"name":"A","length":0}]})", "above 0"},
      {R"({"states":[{"name":"A","length":1,"lenght":2}]})", "unknown key 'lenght'"},
      {R"({"states":[{"name":"A","length":1},{"name":"A","length":2}]})", "two states are named 'A'"},
      {R"({"states":[{"name":"A","length":1}],"triggers":{"Go":"B"}})", "trigger 'Go' names no state"},
      {R"({"states":[{"name":"A","length":1}],"default":"B"})", "'default' names no state"},
      {R"({"states":[{"name":"A","length":1,"next":"B"}]})", "'next' names no state"},
      {R"({"states":[{"name":"A","length":1,"events":[{"time":2,"name":"x"}]}]})", "lies outside"},
      {R"({"states":[{"name":"A","length":1,"events":[{"time":0.5}]}]})", "'name'"},
      {R"({"states":[{"name":"A","length":1,"loop":"yes"}]})", "'loop'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Made afresh for each case, so that a message left by an earlier one cannot satisfy the
    // checks.
    AnimatorController out;
    std::string error;
    EXPECT_FALSE(parseController(c.text, "animation/bad.json", &out, &error));
    EXPECT_NE(error.find("animation/bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
  }
}

TEST(AnimationCurveTest, EvaluatesKeysWithTheirSlopesAndHoldsTheEnds) {
  const AnimationCurve line = AnimationCurve::linear(0.f, 2.f, 2.f, 4.f);
  // With both slopes 0 the curve is 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
  const AnimationCurve ease({{0.f, 0.f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}});  // flat at both keys
  // Two keys at time 1 make a jump from 0 to 5. The cases probe either side of it and leave the
  // value at exactly 1 open.
  const AnimationCurve step({{0.f, 0.f}, {1.f, 0.f}, {1.f, 5.f}, {2.f, 5.f}});
  struct Case {
    const AnimationCurve* curve;
    float t, want;
  };
  const Case cases[] = {
      {&line, -1.f, 2.f}, {&line, 0.5f, 2.5f}, {&line, 1.f, 3.f}, {&line, 3.f, 4.f},
      {&ease, 0.5f, 0.5f}, {&ease, 0.25f, 0.15625f}, {&ease, 0.75f, 0.84375f},
      {&step, 0.5f, 0.f}, {&step, 1.5f, 5.f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve->evaluate(c.t), c.want, 1e-5f) << "t=" << c.t;
  EXPECT_EQ(AnimationCurve().evaluate(3.f), 0.f);

  AnimationCurve added;
  added.addKey({2.f, 1.f});
  // Added out of time order on purpose: firstTime and lastTime must still give 0 and 2.
  added.addKey({0.f, 3.f});
  EXPECT_EQ(added.firstTime(), 0.f);
  EXPECT_EQ(added.lastTime(), 2.f);
}

TEST(AnimationCurveTest, ReadsFromContentAndRefusesMalformedKeys) {
  struct Ctx : FieldReadContext {
    bool resolveObject(long long, ObjectId*) override { return false; }
    bool resolveComponent(long long, Component* (*)(Object&), ComponentId*) override { return false; }
    bool loadTemplate(const std::string&, ObjectId*, std::string*) override { return false; }
  } ctx;
  using Traits = FieldTraits<AnimationCurve>;
  AnimationCurve curve;
  std::string error;
  ASSERT_TRUE(Traits::read(nlohmann::json::parse("[[1, 10], [0, 0, 0, 20]]"), curve, ctx, &error)) << error;
  EXPECT_EQ(curve.keys().front().time, 0.f);  // sorted
  EXPECT_EQ(curve.keys().front().outSlope, 20.f);
  for (const char* bad : {"{}", "[[1]]", "[[1,2,3]]", "[[1,\"x\"]]"}) {
    EXPECT_FALSE(Traits::read(nlohmann::json::parse(bad), curve, ctx, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
