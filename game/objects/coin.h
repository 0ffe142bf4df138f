// Coin: a coin on the track that, when anything collides with it, flies to the coin label.
//
// The flight (GotoLabel, a delayed task on the coin) aims every step at the point of the world
// that shows under the label, 10 world units in front of the camera, moves at 10 world units
// per second of game time, shrinks in proportion to the distance left (1 at the distance the
// latest flight began from) and destroys the coin once it is within 0.2 of the point. Steps
// run at the end of each frame, the first inside the collision. A second collision starts a
// second flight on the same coin: both move it.
//
// The flight is only a picture: no counter, sound or profile changes.
// Without a registered label or a main camera there is nowhere to fly: the coin is taken away
// at once (destroyed at the end of the frame), as a collected coin would be.
#pragma once

#include <optional>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/math/vec.h"

namespace Game::Scripts {

class Coin : public engine::Component {
  ENGINE_COMPONENT(Coin)
 public:
  static constexpr float kFlightSpeed = 10.f;       // world units per second
  static constexpr float kArrivalDistance = 0.2f;   // world units
  static constexpr float kDepthBehindLabel = 10.f;  // world units in front of the camera

  void onCollisionEnter(const engine::Collision& collision) override;

  float StartDistance() const { return startM; }

  // The flight's target now, or none without a label or a camera.
  static std::optional<engine::Vec3> Target();

 private:
  void GotoLabel();
  // One step of the flight; false when the coin was taken away.
  bool FlightStep();

  float startM = 0.f;
};

}  // namespace Game::Scripts
