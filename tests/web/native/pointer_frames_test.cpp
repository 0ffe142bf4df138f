// The browser's pointer events become frames of engine input without losing a press.
#include "app/web/pointer_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app::web {
namespace {

using Kind = PointerEvent::Kind;
using Source = PointerEvent::Source;
using engine::InputEvent;
using engine::TouchPhase;

// Queues browser pointer events and back presses in a PointerFrames, draws them out one takeFrame
// at a time and compares what each frame holds. The rule under test is that a press and its
// release never share a frame, so whatever would break it waits for a later call. Events reach the
// queue through add or addBackPress, and the helpers turn each drained frame into lines of text.
// The last test passes the frames on to engine::Input to show that a quick tap is noticed there.
PointerEvent touch(Kind kind, int id, float x = 100.f, float y = 200.f) {
  return {kind, Source::Touch, id, x, y};
}
// All mouse events carry kMouseId, so they count as one pointer and its release is held back just
// like a finger's.
PointerEvent mouse(Kind kind, float x = 10.f, float y = 20.f) { return {kind, Source::Mouse, kMouseId, x, y}; }

// One line per event, easy to compare: "touch 3 began 100,200", "pointer down", "move",
// "key Escape down".
std::string describe(const InputEvent& e) {
  // Coordinates are cut to whole numbers, so the tests use whole positions; 110.9 would also print
  // as 110.
  switch (e.kind) {
    case InputEvent::Kind::Touch:
      return "touch " + std::to_string(e.fingerId) + " " + std::string(engine::touchPhaseName(e.phase)) + " " +
             std::to_string(static_cast<int>(e.position.x)) + "," + std::to_string(static_cast<int>(e.position.y));
    case InputEvent::Kind::Pointer:
      return std::string("pointer ") + (e.down ? "down " : "up ") + std::to_string(static_cast<int>(e.position.x)) +
             "," + std::to_string(static_cast<int>(e.position.y));
    case InputEvent::Kind::Move:
      return "move " + std::to_string(static_cast<int>(e.position.x)) + "," + std::to_string(static_cast<int>(e.position.y));
    case InputEvent::Kind::Key:
      return std::string("key ") + std::string(engine::keyName(e.key)) + (e.down ? " down" : " up");
    default:
      return "other";
  }
}

// Each call takes one frame off the queue, so the order and number of calls in a test are part of
// what it checks. An empty result means that the frame had no events.
std::vector<std::string> frame(PointerFrames& frames) {
  std::vector<std::string> out;
  for (const InputEvent& e : frames.takeFrame()) out.push_back(describe(e));
  return out;
}

using Lines = std::vector<std::string>;

TEST(PointerFrames, ATapBetweenTwoFramesIsSeenBeganThenEnded) {
  PointerFrames frames;
  // The move may share the frame of the press, but the release may not: frame one gets began and
  // moved, frame two ended, and frame three is empty.
  frames.add({touch(Kind::Began, 3), touch(Kind::Moved, 3, 110.f), touch(Kind::Ended, 3, 110.f)});
  EXPECT_EQ(frame(frames), (Lines{"touch 3 began 100,200", "touch 3 moved 110,200"}));
  EXPECT_EQ(frame(frames), (Lines{"touch 3 ended 110,200"}));
  EXPECT_EQ(frame(frames), Lines{});
  EXPECT_TRUE(frames.idle());
}

TEST(PointerFrames, ACanceledTouchKeepsItsPhase) {
  PointerFrames frames;
  frames.add(touch(Kind::Began, 0));
  EXPECT_EQ(frame(frames), (Lines{"touch 0 began 100,200"}));
  // The phase has to stay canceled and not turn into ended, so that the game can tell a touch
  // taken away from one that was lifted.
  frames.add(touch(Kind::Canceled, 0));
  EXPECT_EQ(frame(frames), (Lines{"touch 0 canceled 100,200"}));
}

TEST(PointerFrames, TwoQuickTapsOfOneFingerTakeThreeFrames) {
  PointerFrames frames;
  // A new press also waits for the frame after the same finger's release. Four events therefore
  // spread over four frames: began, ended, began at 300, ended at 300.
  frames.add({touch(Kind::Began, 1), touch(Kind::Ended, 1), touch(Kind::Began, 1, 300.f), touch(Kind::Ended, 1, 300.f)});
  EXPECT_EQ(frame(frames), (Lines{"touch 1 began 100,200"}));
  EXPECT_EQ(frame(frames), (Lines{"touch 1 ended 100,200"}));
  EXPECT_EQ(frame(frames), (Lines{"touch 1 began 300,200"}));
  EXPECT_EQ(frame(frames), (Lines{"touch 1 ended 300,200"}));
}

TEST(PointerFrames, HoldingOneFingerBackDoesNotHoldAnother) {
  PointerFrames frames;
  // Finger 1's release is held, yet the later events of fingers 2 and 5 overtake it and go out in
  // the first frame. Order is kept within a finger, not across fingers.
  frames.add({touch(Kind::Began, 1), touch(Kind::Ended, 1), touch(Kind::Moved, 2, 50.f), touch(Kind::Began, 5)});
  EXPECT_EQ(frame(frames), (Lines{"touch 1 began 100,200", "touch 2 moved 50,200", "touch 5 began 100,200"}));
  EXPECT_EQ(frame(frames), (Lines{"touch 1 ended 100,200"}));
}

TEST(PointerFrames, TheMouseIsThePrimaryPointer) {
  PointerFrames frames;
  // Mouse input comes out as Move and Pointer events instead of Touch. Moves before and after the
  // press fit into its frame; only the release waits.
  frames.add({mouse(Kind::Moved, 5.f), mouse(Kind::Began, 6.f), mouse(Kind::Moved, 7.f), mouse(Kind::Ended, 7.f)});
  EXPECT_EQ(frame(frames), (Lines{"move 5,20", "pointer down 6,20", "move 7,20"}));
  EXPECT_EQ(frame(frames), (Lines{"pointer up 7,20"}));
}

TEST(PointerFrames, EachBackPressIsEscapeDownForOneFrameThenUp) {
  PointerFrames frames;
  frames.addBackPress();
  frames.addBackPress();
  // Back presses count as pending work too, so idle() stays false until the last Escape up has
  // been taken.
  EXPECT_FALSE(frames.idle());
  EXPECT_EQ(frame(frames), (Lines{"key Escape down"}));
  EXPECT_EQ(frame(frames), (Lines{"key Escape up"}));
  EXPECT_EQ(frame(frames), (Lines{"key Escape down"}));
  EXPECT_EQ(frame(frames), (Lines{"key Escape up"}));
  EXPECT_EQ(frame(frames), Lines{});
  EXPECT_TRUE(frames.idle());
}

// What the frames are for: the engine's input step sees every quick press go down and up.
TEST(PointerFrames, TheInputStepSeesAQuickTapGoDownAndUp) {
  PointerFrames frames;
  engine::Input input;
  frames.add({touch(Kind::Began, 4, 540.f, 400.f), touch(Kind::Ended, 4, 540.f, 400.f)});
  bool wentDown = false, wentUp = false;
  // Injecting comes before beginFrame, which is the step that makes the events visible to the
  // queries below. Frame 1 carries the press, frame 2 the release, and frame 3 brings nothing, so
  // that the state can settle.
  for (std::uint64_t f = 1; f <= 3; ++f) {
    for (const InputEvent& e : frames.takeFrame()) input.inject(e);
    input.beginFrame(f);
    if (f == 1) {
      ASSERT_EQ(input.touchCount(), 1);
      EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
    }
    // Both edges are collected over the whole loop, because the press and the release show up in
    // different frames.
    wentDown = wentDown || input.pointerWentDown();
    wentUp = wentUp || input.pointerWentUp();
  }
  EXPECT_TRUE(wentDown);
  EXPECT_TRUE(wentUp);
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_FALSE(input.pointerHeld());

  frames.addBackPress();
  // The frame numbers go on from the loop above with 4 and 5, one for Escape down and one for
  // Escape up.
  for (const InputEvent& e : frames.takeFrame()) input.inject(e);
  input.beginFrame(4);
  EXPECT_TRUE(input.keyWentDown(engine::Key::Escape));
  for (const InputEvent& e : frames.takeFrame()) input.inject(e);
  input.beginFrame(5);
  EXPECT_FALSE(input.key(engine::Key::Escape));
}

}  // namespace
}  // namespace app::web
