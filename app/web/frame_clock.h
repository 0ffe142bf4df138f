#pragma once
// The duration of each browser frame, from the page's clock.
//
// The browser calls the frame when it is about to paint (about 60 times a second, more on
// fast screens, never while the page is hidden). A frame lasts the time since the previous
// one, within limits: a stall (a slow phone, a debugger, a tab switch that the page was not
// told about) counts as at most kLongestFrame, so the game never jumps far ahead in one step;
// and the first frame, and the first after a pause, last kNominalFrame, since the time the
// page spent hidden is not game time.
//
// Pure C++, main thread only.

namespace app::web {

class FrameClock {
 public:
  static constexpr double kNominalFrame = 1.0 / 60.0;
  static constexpr double kLongestFrame = 0.1;

  // `nowMs`: the page's clock in milliseconds (monotonic). Returns the frame's seconds.
  double next(double nowMs) {
    double seconds = kNominalFrame;
    if (hasLast_) {
      seconds = (nowMs - lastMs_) / 1000.0;
      if (!(seconds > 0.0)) seconds = kNominalFrame;  // a clock that stood still or went back
      if (seconds > kLongestFrame) seconds = kLongestFrame;
    }
    lastMs_ = nowMs;
    hasLast_ = true;
    return seconds;
  }

  // The next frame starts afresh (after the page was hidden).
  void restart() { hasLast_ = false; }

 private:
  double lastMs_ = 0.0;
  bool hasLast_ = false;
};

}  // namespace app::web
