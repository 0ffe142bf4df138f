// Input: what game code reads from a frame's raw events, for quick taps and for positions
// that no screen can have.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/replay_source.h"
#include "platform/log/log.h"

namespace {

using engine::Input;
using engine::InputEvent;
using engine::TouchPhase;

// The defaults give an ordinary y and finger 0, so a call names only what its test varies.
InputEvent touch(TouchPhase phase, float x, float y = 400.f, int finger = 0) {
  InputEvent e;
  e.kind = InputEvent::Kind::Touch;
  e.fingerId = finger;
  e.phase = phase;
  e.position = {x, y};
  return e;
}

InputEvent pointer(bool down, float x, float y = 400.f) {
  InputEvent e;
  e.kind = InputEvent::Kind::Pointer;
  e.down = down;
  e.position = {x, y};
  return e;
}

// Runs an Input frame by frame. Events are injected before beginFrame so that they belong to the
// frame it opens; step() with no events runs an empty frame, and the numbers start at 1.
struct Frames {
  Input in;
  std::uint64_t frame = 0;
  void step(std::vector<InputEvent> events = {}) {
    for (const InputEvent& e : events) in.inject(e);
    in.beginFrame(++frame);
  }
};

// Code that polls once a frame would miss a tap that began and ended between two polls, so Input
// shows Began in the first frame, keeps the release for the second and has no touch left in the
// third.
TEST(Input, APressAndItsReleaseInOneFrameAreAPressThenAReleaseInTheNext) {
  Frames f;
  f.step({touch(TouchPhase::Began, 100), touch(TouchPhase::Ended, 100)});
  ASSERT_EQ(f.in.touchCount(), 1);
  EXPECT_EQ(f.in.touch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(f.in.pointerWentDown());
  EXPECT_TRUE(f.in.pointerHeld());
  EXPECT_FALSE(f.in.pointerWentUp());
  EXPECT_EQ(f.in.frameEvents().size(), 2u) << "the raw events stay as they came";
  f.step();
  ASSERT_EQ(f.in.touchCount(), 1);
  EXPECT_EQ(f.in.touch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(f.in.pointerWentUp());
  EXPECT_FALSE(f.in.pointerHeld());
  // The release held back shows only in the touch and pointer state; it is not listed a second
  // time among the raw events.
  EXPECT_TRUE(f.in.frameEvents().empty());
  f.step();
  EXPECT_EQ(f.in.touchCount(), 0);
  EXPECT_FALSE(f.in.pointerWentUp());

  // The mouse likewise.
  f.step({pointer(true, 300), pointer(false, 300)});
  EXPECT_TRUE(f.in.pointerWentDown());
  EXPECT_TRUE(f.in.pointerHeld());
  EXPECT_FALSE(f.in.pointerWentUp());
  f.step();
  EXPECT_FALSE(f.in.pointerWentDown());
  EXPECT_TRUE(f.in.pointerWentUp());
  EXPECT_FALSE(f.in.pointerHeld());

  // A press and release in separate frames are as before: nothing is held back.
  f.step({touch(TouchPhase::Began, 50, 400, 1)});
  // This release has a frame to itself, so Ended shows at once and with its own x, 60 and not the
  // 50 of the press.
  f.step({touch(TouchPhase::Ended, 60, 400, 1)});
  ASSERT_EQ(f.in.touchCount(), 1);
  EXPECT_EQ(f.in.touch(0).phase, TouchPhase::Ended);
  EXPECT_FLOAT_EQ(f.in.touch(0).position.x, 60.f);
}

TEST(Input, EventsAtPositionsNoScreenHasAreDroppedWithOneWarning) {
  std::vector<std::string> warnings;
  engine::log::setStderrEnabled(false);
  // The lambda refers to the local vector, so the earlier capture is put back at the end of the
  // test.
  engine::log::Capture previous = engine::log::setCapture([&](engine::LogLevel level, const std::string& text) {
    if (level == engine::LogLevel::Warning) warnings.push_back(text);
  });
  const float inf = std::numeric_limits<float>::infinity();
  // Finite but twice the limit, so a test for infinity and NaN alone would let it through.
  const float far = 2.f * Input::kMaxPosition;
  Frames f;
  f.step({touch(TouchPhase::Began, inf), pointer(true, std::nanf("")), touch(TouchPhase::Began, far, 400, 2)});
  EXPECT_EQ(f.in.touchCount(), 0) << "no finger begins off any screen";
  EXPECT_FALSE(f.in.pointerWentDown());
  EXPECT_TRUE(f.in.frameEvents().empty());

  // A good press first, so that the bad events after it have a last position, (500, 600), to fall
  // back on.
  f.step({touch(TouchPhase::Began, 500, 600)});
  f.step({touch(TouchPhase::Moved, -inf, 600)});
  ASSERT_EQ(f.in.touchCount(), 1);
  EXPECT_FLOAT_EQ(f.in.touch(0).position.x, 500.f) << "a move off any screen is not taken";
  // With its move dropped the finger has no event this frame, so it goes from Began to Stationary,
  // not to Moved.
  EXPECT_EQ(f.in.touch(0).phase, TouchPhase::Stationary);
  // Only y is bad here. The lift must still count, or the finger would stay down with no later
  // event to end it.
  f.step({touch(TouchPhase::Ended, 500, far)});
  ASSERT_EQ(f.in.touchCount(), 1);
  EXPECT_EQ(f.in.touch(0).phase, TouchPhase::Ended) << "a lift still lifts, where the finger was";
  EXPECT_FLOAT_EQ(f.in.touch(0).position.y, 600.f);
  EXPECT_TRUE(std::isfinite(f.in.pointerPosition().x) && std::isfinite(f.in.pointerPosition().y));
  f.step();
  EXPECT_EQ(f.in.touchCount(), 0);

  // Five bad events came before this: three in the first frame, then the move and the lift.
  ASSERT_EQ(warnings.size(), 1u) << "one warning for the run, not one per event";
  EXPECT_NE(warnings[0].find("dropped an event at a position"), std::string::npos) << warnings[0];

  // From a replay file: 1e30 is a float, but no screen has such a place. (1e39, finite as a
  // double and infinite as a float, is refused by the replay reader itself.)
  engine::ReplaySource replay;
  std::string error;
  ASSERT_TRUE(engine::ReplaySource::parse("{\"f\":1,\"touch\":{\"id\":0,\"phase\":\"began\",\"x\":540,\"y\":400}}\n"
                                          "{\"f\":2,\"touch\":{\"id\":0,\"phase\":\"moved\",\"x\":1e30,\"y\":400}}\n",
                                          "far.jsonl", &replay, &error))
      << error;
  // A fresh Input, since the one in f has already given its warning. Its events come from the
  // replay source during beginFrame, so nothing is injected, and the frame numbers match the "f"
  // values 1 and 2.
  Input in;
  in.setSource(std::make_unique<engine::ReplaySource>(std::move(replay)));
  in.beginFrame(1);
  in.beginFrame(2);
  ASSERT_EQ(in.touchCount(), 1);
  // The move to 1e30 in frame 2 was dropped, which leaves the x of frame 1.
  EXPECT_FLOAT_EQ(in.touch(0).position.x, 540.f);
  EXPECT_EQ(warnings.size(), 2u) << "a second run (another Input) warns once again";
  engine::log::setCapture(previous);
  engine::log::setStderrEnabled(true);
}

}  // namespace
