// The benchmark's finger: down in frame 1 and then moved every frame so that the player's
// sideways place follows 3.375 * sin(2πt / 4), t in seconds since the press; the game clamps
// it to ±3.
//
// The player steers by the drag from a press point that it carries along with the finger past
// ±3 (game/player/player.h); the source keeps its own copy of that point by the same rule, so
// the drag always asks for the sine's value.
#pragma once

#include "platform/input/input.h"

namespace bench {

class SineDrag : public engine::InputSource {
 public:
  void eventsFor(std::uint64_t frame, std::vector<engine::InputEvent>& out) override;

  static constexpr double kAmplitude = 3.375;  // world units
  static constexpr double kPeriod = 4.0;       // seconds
  static constexpr double kFrameSeconds = 1.0 / 60.0;

 private:
  float anchorX_ = 540.f;
};

}  // namespace bench
