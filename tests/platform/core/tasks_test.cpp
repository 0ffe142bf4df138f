/*
 * Checks when the task scheduler steps its callbacks and when it drops them. A task is a callable
 * that returns a Wait after each step, saying when to run next or that it is done, and it belongs
 * to a component whose object must stay active. Tests start tasks between frames and compare step
 * counts or frame numbers after running frames by hand.
 */
#include "platform/core/tasks.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "tests/platform/core/test_components.h"

using namespace engine;
using enginetest::kFrame;

namespace {

// Has no behaviour of its own; a task just needs a component as its owner.
struct Host : Component {
  ENGINE_COMPONENT(Host)
};

struct Late : Component {
  ENGINE_COMPONENT(Late)
 public:
  // Must be set before the first late step, which dereferences it unchecked.
  std::vector<std::string>* order = nullptr;
  void onLateUpdate() override { order->push_back("late@" + std::to_string(engine().time().frameCount)); }
};

class TasksTest : public ::testing::Test {
 protected:
  void SetUp() override { log::setStderrEnabled(false); }
  Engine engine;
  // Initialised from engine, so it has to be declared after it.
  Host& host = engine.createObject("Host").add<Host>();
  std::vector<std::uint64_t> stepFrames;
  void runFrames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
};

TEST_F(TasksTest, FirstStepRunsInsideStart) {
  engine.frame(kFrame);
  int steps = 0;
  TaskHandle h = engine.tasks().start(host, [&] {
    ++steps;
    return Wait::done();
  });
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(h.isRunning());
}

TEST_F(TasksTest, SecondsWaitEndsInTheFirstFrameAtOrPastTheDueTime) {
  // 0.2 s at 60 fps: twelve frames after the frame that issued the wait.
  runFrames(1);
  WaitForSeconds pause(0.2);
  engine.tasks().start(host, [&] {
    stepFrames.push_back(engine.time().frameCount);
    // The same wait object is returned twice, and each return must start a full new wait: 1 + 12 =
    // 13, then 13 + 12 = 25. The third step ends the task.
    return stepFrames.size() < 3 ? Wait(pause) : Wait::done();
  });
  runFrames(30);
  EXPECT_EQ(stepFrames, (std::vector<std::uint64_t>{1, 13, 25}));
}

TEST_F(TasksTest, NextFrameAndEndOfFrameWaits) {
  runFrames(1);
  std::vector<std::string> order;
  engine.createObject("L").add<Late>().order = &order;
  int step = 0;
  engine.tasks().start(host, [&] {
    order.push_back("step" + std::to_string(step) + "@" + std::to_string(engine.time().frameCount));
    ++step;
    if (step == 1) return Wait::endOfFrame();
    if (step == 2) return Wait::nextFrame();
    return Wait::done();
  });
  runFrames(2);
  // Frame 1 already ran; the task started between frames 1 and 2. Its end-of-frame wait ends in
  // step 10 of frame 2, after the late step; its next-frame wait in step 6 of frame 3.
  EXPECT_EQ(order, (std::vector<std::string>{"step0@1", "late@2", "step1@2", "step2@3", "late@3"}));
}

TEST_F(TasksTest, TaskStopsWhenItsObjectIsDeactivatedOrDestroyed) {
  int steps = 0;
  auto forever = [&] {
    ++steps;
    return Wait::nextFrame();
  };
  TaskHandle h = engine.tasks().start(host, forever);
  runFrames(2);
  // One step inside start() and one in each of the two frames.
  EXPECT_EQ(steps, 3);
  EXPECT_TRUE(h.isRunning());
  host.object().setActive(false);
  // No frame has run since, so deactivation must stop the task at once.
  EXPECT_FALSE(h.isRunning());
  runFrames(2);
  EXPECT_EQ(steps, 3);

  host.object().setActive(true);
  TaskHandle h2 = engine.tasks().start(host, forever);
  engine.destroy(host.object());
  engine.frame(kFrame);  // still steps in this frame, gone at its end
  EXPECT_FALSE(h2.isRunning());
  runFrames(2);
  // Three earlier steps, one from the new start() and one from the frame of destruction. A higher
  // count would mean that reactivation had revived the first task.
  EXPECT_EQ(steps, 5);
}

TEST_F(TasksTest, StepMayStartAnotherTaskSafely) {
  runFrames(1);
  std::vector<std::string> order;
  // The inner starts can move the list's storage while this step is still running, so the
  // scheduler can't hold on to a reference into it across the call.
  engine.tasks().start(host, [&] {
    order.push_back("outer");
    for (int i = 0; i < 50; ++i)  // enough to reallocate the scheduler's list
      engine.tasks().start(host, [&order, i] {
        if (i == 49) order.push_back("inner");
        return Wait::done();
      });
    return Wait::done();
  });
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
  // All 51 tasks finish in their first step, so none may be left even though no further frame has
  // run.
  EXPECT_EQ(engine.tasks().runningCount(), 0u);
}

}  // namespace
