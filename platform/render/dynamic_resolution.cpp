#include "platform/render/dynamic_resolution.h"

#include <algorithm>

namespace engine::render {

double DynamicResolution::meanOfLast(std::size_t count) const {
  double sum = 0.0;
  for (std::size_t i = 1; i <= count; ++i) sum += recent_[(next_ + kLongWindow - i) % kLongWindow];
  return sum / static_cast<double>(count);
}

void DynamicResolution::change(float to) {
  scale_ = std::clamp(to, kFloor, 1.f);
  count_ = 0;  // what was measured belongs to the old scale
  sinceChange_ = 0;
}

float DynamicResolution::addFrame(double intervalMs) {
  if (!(intervalMs > 0.0) || intervalMs > kIgnoreAbove) return scale_;
  recent_[next_] = intervalMs;
  next_ = (next_ + 1) % kLongWindow;
  count_ = std::min(count_ + 1, kLongWindow);
  ++sinceChange_;
  ++sinceRaise_;

  if (count_ >= kShortWindow && meanOfLast(kShortWindow) > targetMs_ * kLowerAbove) {
    if (scale_ > kFloor) {
      // Taking back a raise that did not hold: wait longer before the next one.
      if (raiseOnTrial_) waitFactor_ = std::min(waitFactor_ * 2, kMaxWaitFactor);
      raiseOnTrial_ = false;
      change(scale_ - kStep);
    }
    return scale_;
  }
  if (raiseOnTrial_ && sinceRaise_ > kLongWindow) {
    raiseOnTrial_ = false;  // the raise held: the next one may come as soon as the first did
    waitFactor_ = 1;
  }
  const bool waited = sinceChange_ >= kLongWindow * static_cast<std::size_t>(waitFactor_);
  if (scale_ < 1.f && count_ >= kLongWindow && waited && meanOfLast(kLongWindow) <= targetMs_ * kRaiseBelow) {
    change(scale_ + kStep);
    sinceRaise_ = 0;
    raiseOnTrial_ = true;
  }
  return scale_;
}

void DynamicResolution::restart() {
  count_ = 0;
  sinceChange_ = 0;
}

}  // namespace engine::render
