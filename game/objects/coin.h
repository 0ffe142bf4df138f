// Coin: a coin on the track that, when anything collides with it, flies to the coin label.
//
// The flight (GotoLabel, a delayed task on the coin) aims every step at the point of the world
// that shows under the label, 10 world units in front of the camera, and destroys the coin once
// it is within 0.2 of the point. Steps run at the end of each frame, the first inside the
// collision.
//
// The point runs on with the camera, which follows the runner at about the coin's own speed: a
// coin that only chased it would never arrive and fly on unseen to the end of the level. So each
// step first carries the coin along with the point's own move since the coin's last step (once
// per frame, however many flights the coin has), then closes the gap straight at the point by
// the flight's speed: kFlightSpeed, or faster when the gap at the flight's start is too long to
// close in kLandingSeconds. A step never goes past the point, so a long frame cannot leave the
// coin circling it. The coin shrinks in proportion to the gap left (1 at the gap the latest
// flight began with). A second collision starts a second flight on the same coin, measured from
// the gap at that moment: both close the gap, so it closes twice as fast.
//
// The flight is only a picture: no counter, sound or profile changes. So that a flying coin
// never covers more than a small part of the screen, its meshes fade out as it comes nearer to
// the camera than the flight's target (from kDepthBehindLabel to kFadeNear in front of it), and
// as its picture grows from kFadeFrom to kFadeTo of the screen's height (its radius on screen);
// beyond either it draws nothing. The flight itself is unchanged.
// Without a registered label or a main camera there is nowhere to fly: the coin is taken away
// at once (destroyed at the end of the frame), as a collected coin would be.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/render/render_components.h"
#include "platform/math/vec.h"

namespace Game::Scripts {

class Coin : public engine::Component {
  ENGINE_COMPONENT(Coin)
 public:
  static constexpr float kFlightSpeed = 10.f;       // world units per second, closing the gap
  static constexpr float kLandingSeconds = 0.75f;   // the longest flight, in game time
  static constexpr float kArrivalDistance = 0.2f;   // world units
  static constexpr float kDepthBehindLabel = 10.f;  // world units in front of the camera
  static constexpr float kPictureRadius = 0.35f;    // world units at scale 1, as the collider
  static constexpr float kFadeNear = 7.f;           // world units in front of the camera
  static constexpr float kFadeFrom = 0.03f;         // of the screen's height (a coin on the
  static constexpr float kFadeTo = 0.04f;           // track near the player is about 0.028)

  void onCreate() override { pictures.reserve(kFewPictures); }
  void onCollisionEnter(const engine::Collision& collision) override;

  float StartDistance() const { return startM; }
  // The opacity the flying coin is drawn with now (1 on the track).
  float PictureOpacity() const { return opacity; }

  // The flight's target now, or none without a label or a camera.
  static std::optional<engine::Vec3> Target();

 private:
  void GotoLabel();
  void NotePictures(engine::Transform& t);
  // One step of the flight; false when the coin was taken away.
  bool FlightStep();
  // Fades the meshes by the coin's nearness to the camera and its size on the screen.
  void FadeByScreenSize();

  struct Picture {
    engine::Ref<engine::MeshRenderer> renderer;
    float alpha = 1.f;  // as authored
  };

  // Room for the usual number of meshes (the authored coin has three), made when the coin is, so
  // that a flight's start allocates nothing.
  static constexpr std::size_t kFewPictures = 4;

  float startM = 0.f;
  float flightSpeed = kFlightSpeed;  // how fast the latest flight closes the gap
  engine::Vec3 lastTarget{};  // the target when the coin was last carried along with it
  float opacity = 1.f;
  std::vector<Picture> pictures;  // the coin's meshes, noted when its first flight begins
};

}  // namespace Game::Scripts
