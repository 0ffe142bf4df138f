/*
 * Moves objects once per frame in two ways: the oscillator computes its place from the time since
 * its first step, so frame length adds no drift, while the rotor adds a small turn for each
 * frame's delta.
 */
#include "game/objects/movers.h"

#include <cmath>

#include "platform/core/engine.h"

namespace Game::Scripts {

void Oscillator::Motion() {
  const double now = engine().time().time;
  if (!_isPlay) {
    _isPlay = true;
    m_Time = static_cast<float>(now);
    _startPostion = transform().position();
  }
  // With startPhi 0 the first step already puts the object a full swing from its start place, as
  // cos 0 is 1.
  const float phase = startPhi + omega * static_cast<float>(now - m_Time);
  transform().setPosition(_startPostion + directer * (amplitude * std::cos(phase)));
}

engine::Vec3 Oscillator::SwingCentre() const { return _isPlay ? _startPostion : transform().position(); }

engine::Vec3 Oscillator::SwingReach() const {
  const engine::Vec3 r = directer * amplitude;
  return {std::fabs(r.x), std::fabs(r.y), std::fabs(r.z)};
}

void Rotor::Motion() {
  transform().rotateAround(engine::Vec3::forward(), speed * engine().time().deltaTime, engine::Space::Self);
}

}  // namespace Game::Scripts
