// Movers: simple periodic motion, one step per frame.
//
//   Oscillator  swings its object about where it stood when the motion began:
//               position = start + directer * amplitude * cos(startPhi + omega * (t - t0)),
//               written outright each frame in game time. The start time and place are taken
//               at the first step and kept for the object's life (re-enabling does not take
//               them again).
//   Rotor       spins its object about its own forward (local z) axis at `speed` degrees per
//               second of game time.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/math/vec.h"

namespace Game::Scripts {

class Movor : public engine::Component {
 public:
  void onUpdate() override { Motion(); }
  virtual void Motion() = 0;
};

class Oscillator : public Movor {
  ENGINE_COMPONENT(Oscillator)
 public:
  static void declareFields(engine::FieldList<Oscillator>& f) {
    f.add("omega", &Oscillator::omega);
    f.add("startPhi", &Oscillator::startPhi);
    f.add("amplitude", &Oscillator::amplitude);
    f.add("directer", &Oscillator::directer);
  }

  void Motion() override;

  float omega = 10.f;     // radians per second
  float startPhi = 0.f;   // radians
  float amplitude = 5.f;
  engine::Vec3 directer{};  // world axes, not normalised

  bool IsPlaying() const { return _isPlay; }
  // Where the swing is centred: the start place once moving, the current place before.
  engine::Vec3 SwingCentre() const;
  // Half the swing along each world axis: |directer * amplitude|.
  engine::Vec3 SwingReach() const;

 private:
  float m_Time = 0.f;
  bool _isPlay = false;
  engine::Vec3 _startPostion{};
};

class Rotor : public Movor {
  ENGINE_COMPONENT(Rotor)
 public:
  static void declareFields(engine::FieldList<Rotor>& f) { f.add("speed", &Rotor::speed); }

  void Motion() override;

  float speed = 100.f;  // degrees per second
};

}  // namespace Game::Scripts
