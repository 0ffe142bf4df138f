// Dynamic resolution: the scale the world is drawn at (Renderer::setWorldScale), chosen from
// the measured time between frames so that a device that cannot hold its frame rate at full
// resolution draws fewer pixels instead of fewer frames.
//
// Rules (times in milliseconds, `target` the frame interval the display asks for, 1000/60):
//  - lower: when the mean interval over the last kShortWindow frames is above
//    kLowerAbove x target, the scale drops by kStep at once (the first frames after a change
//    are not judged, they still carry the old cost);
//  - raise: when the mean over the last kLongWindow frames is within kRaiseBelow x target,
//    the scale rises by kStep;
//  - hysteresis: a raise that has to be taken back within kLongWindow frames doubles the wait
//    before the next try (up to kMaxWaitFactor times the long window), so a scale just over
//    what the device can hold is not tried again every second; a raise that holds for
//    kLongWindow frames brings the wait back to one long window;
//  - never below kFloor, never above 1.
// Single intervals longer than kIgnoreAbove (a hidden tab, a stall) are not counted. Pure C++,
// one per front-end, fed once per frame.
#pragma once

#include <array>
#include <cstddef>

namespace engine::render {

class DynamicResolution {
 public:
  static constexpr float kFloor = 0.5f;
  static constexpr float kStep = 0.1f;
  static constexpr double kLowerAbove = 1.2;
  static constexpr double kRaiseBelow = 1.08;
  static constexpr std::size_t kShortWindow = 20;
  static constexpr std::size_t kLongWindow = 120;
  static constexpr int kMaxWaitFactor = 8;
  static constexpr double kIgnoreAbove = 250.0;

  explicit DynamicResolution(double targetMs = 1000.0 / 60.0) : targetMs_(targetMs) {}

  // One frame's interval; returns the scale to draw the next frame at.
  float addFrame(double intervalMs);
  float scale() const { return scale_; }
  // Starts judging afresh (after the page was hidden), keeping the scale.
  void restart();

 private:
  double meanOfLast(std::size_t count) const;
  void change(float to);

  double targetMs_;
  float scale_ = 1.f;
  std::array<double, kLongWindow> recent_{};
  std::size_t count_ = 0;  // intervals held, up to kLongWindow
  std::size_t next_ = 0;   // where the next one goes
  std::size_t sinceChange_ = 0;
  std::size_t sinceRaise_ = kLongWindow;  // frames since the last raise
  bool raiseOnTrial_ = false;             // the last raise has not held a long window yet
  int waitFactor_ = 1;                    // long windows to wait before a raise
};

}  // namespace engine::render
