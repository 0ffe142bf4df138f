// ThrowAside: an enemy beaten by the player is thrown off to the side, in an arc, never over
// the runner and into the camera.
//
// It sits on the player's object after the Player component, so in a trigger contact with an
// enemy the Player has fought first: an enemy whose number the contact has just brought to 0
// (the player is in its AttackState) is thrown. The throw moves only the enemy's model (its
// root's children, model_nudge.h) for the draw: sideways by `distance`, away from the runner
// (to the track's outer side when they meet head on), `ahead` units further along the track,
// in an arc `lift` units high, over `seconds` of real time, and it stays there; its root's
// shadow is cleared, as the body has left it. The enemy's root, collider and state are the
// game's and stay where the rules have them.
//
// The last `kThrown` thrown enemies are kept thrown; an older one goes back to where it lies,
// far behind the camera by then. A frame costs the thrown ones' parts and nothing when there
// are none. Main thread only.
#pragma once

#include <array>

#include "game/feel/model_nudge.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/math/vec.h"

namespace Game::Scripts::Feel {

class ThrowAside : public engine::Component {
  ENGINE_COMPONENT(ThrowAside)
 public:
  static constexpr int kThrown = 4;

  static void declareFields(engine::FieldList<ThrowAside>& f);

  void onTriggerEnter(engine::Collider& other) override;
  void onLateUpdate() override;

  // The world offset the enemy's model was drawn with last (zero if it is not thrown).
  engine::Vec3 DrawnOffset(const engine::Object& enemy) const;

  float distance = 2.4f;
  float ahead = 1.5f;
  float lift = 1.2f;
  float seconds = 0.4f;

 private:
  struct Throw {
    engine::ObjectRef enemy;
    ModelNudge model;
    engine::Vec3 side{};  // world direction, unit
    float elapsed = 0.f;
    engine::Vec3 world{};
  };
  bool AfterDraw();

  std::array<Throw, kThrown> throws_{};
  int next_ = 0;
  bool thrown_ = false;  // some enemy is thrown
  bool task_ = false;     // the after-draw task runs
};

}  // namespace Game::Scripts::Feel
