/*
 * Adds one pointer event per call: a press at the anchor in frame 1, then a move along a sine in
 * later frames. Frames must come in order from 1, since anchorX_ carries over from call to call.
 */
#include "sine_drag.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/player/player.h"

namespace bench {

void SineDrag::eventsFor(std::uint64_t frame, std::vector<engine::InputEvent>& out) {
  using Game::Scripts::Character::Player;
  constexpr float kY = 960.f;
  engine::InputEvent e;
  if (frame == 1) {
    e.kind = engine::InputEvent::Kind::Pointer;
    e.down = true;
    e.position = {anchorX_, kY};
    out.push_back(e);
    return;
  }
  const double t = static_cast<double>(frame - 1) * kFrameSeconds;
  const double wanted = kAmplitude * std::sin(2.0 * std::numbers::pi * t / kPeriod);
  const float px = anchorX_ + static_cast<float>(wanted) * Player::kPixelsPerUnit;
  // The player's rule for its press point, mirrored.
  const float x = std::clamp((px - anchorX_) / Player::kPixelsPerUnit, -Player::kSteerClamp, Player::kSteerClamp);
  // With 3.375 wanted and a clamp of 3, the anchor shifts by 0.375 units' worth of pixels, and the
  // next frame's px is measured from there.
  if (x >= Player::kSteerClamp) anchorX_ = px - Player::kPixelsPerUnit * Player::kSteerClamp;
  if (x <= -Player::kSteerClamp) anchorX_ = px + Player::kPixelsPerUnit * Player::kSteerClamp;
  e.kind = engine::InputEvent::Kind::Move;
  e.position = {px, kY};
  out.push_back(e);
}

}  // namespace bench
