// Player: the character the user controls.
//
// Once the level has started it runs forward on its own at `speed` and is steered sideways by
// dragging: one local unit per 100 screen pixels from the drag anchor, at most 3 either way;
// past `runRange` the anchor is carried along with the finger, so that moving back moves the
// player inward at once. The level's first press anchors at the press (the player stands on
// the centre line); every later press, and a change of the finger that steers (the first one
// lifts while another stays down), anchors so that the player goes on from where it is. Contacts with tagged objects (its trigger volume) decide the run:
//   "Goal"   jump, the boss fight begins (AttackBossState), the level completes;
//   "Enemy"  a weaker enemy is beaten and its number added; an equal or stronger one kills;
//            a beaten enemy (number 0 or below) takes no part any more;
//   "Glove"  the number grows by 1 and the glove is taken;
//   "Saw"    death.
// Every win and every glove grows the glove model by (number x 0.05) / `gloveScale` on each axis,
// until its largest axis reaches `gloveMaxScale`; from there it stays, whatever the number (the
// plate above the player still shows it). Without the bound the numbers of later levels would
// grow it over the runner, the boss and at last the whole screen.
// Death shows the lose screen (`loseUI`), except a death by the saw's own damage, which comes
// through the any-state check of Character.
//
// The player carries one collider (with its rigid body): physics reports each pair of colliders
// on its own, so a second collider on the player would run every contact rule twice. Pickups,
// enemies and the goal are triggers; a saw has a solid box (its own damage) and a trigger.
//
// Creation order matters: the animation driver must be set up before the player is created, as
// the player asks it for "Idle" while it is made (scene files list the driver first).
// Every scene reference (labels, particles, lose screen, hint, template, level) may be missing:
// the player then skips what it would have done with it.
//
// Walk-through (SetInvincible, a runner option for designers, never a level-file key): a lost
// fight, a saw and a saw's damage leave the player's number and state as they are; each loss is
// counted (Waived()) and traced as `ev:"waived"`, and the run goes on. Everything else, the
// other party's side of the contact included, happens as usual.
//
// Trace: `ev:"steer"` {obj, x} after a step of the steering that changed the sideways place;
// `ev:"waived"` {obj, cause: "enemy" | "saw" | "damage", number} for each waived loss.
#pragma once

#include <memory>

#include "game/characters/character.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/math/vec.h"
#include "platform/particles/particle_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace Game::Scripts::Character {

class AttackBossState;
class BeginGamePlayerState;

class Player : public Character {
  ENGINE_COMPONENT(Player)
 public:
  Player();
  ~Player() override;

  static void declareFields(engine::FieldList<Player>& f);

  // The player of the running scene: the one created last, none once it is destroyed.
  static Player* Instance() { return _instance.get(); }

  void onCreate() override;
  void onDestroy() override;
  void onTriggerEnter(engine::Collider& other) override;

  void GetDamaged(int damage) override;
  void Move() override;
  bool InBossFight() const override;

  void FXAttack();
  void FXStop();
  void TapFastOff();
  void OnLoseUI();

  // Authored fields.
  float speed = 10.f;
  engine::ObjectRef glove;
  float runRange = 3.f;
  float jumpHeight = 0.f;
  engine::Ref<engine::particles::ParticleSystem> particleGlove;
  engine::Ref<engine::particles::ParticleSystem> particleLevelUp;
  engine::Ref<engine::ui::Text> textLvUp;
  engine::Ref<engine::ui::Text> tapFast;
  engine::Ref<engine::ui::Canvas> loseUI;
  float gloveScale = 40.f;
  float gloveMaxScale = 1.f;  // local scale, on the glove's largest axis
  engine::ObjectRef test;

  // Read by the fight, the outcome and tests.
  AttackBossState* BossFight() const { return _attackBossState.get(); }
  BeginGamePlayerState* BeginState() const { return _beginGamePlayerState.get(); }
  engine::Vec2 DragAnchor() const { return startP; }
  bool Touched() const { return _touched; }
  // The copy of `test` made at creation, or none.
  engine::ObjectRef Marker() const { return _label; }

  // The steering's scale: one local unit sideways per this many pixels of drag, and the widest
  // sideways position, whatever `runRange` is.
  static constexpr float kPixelsPerUnit = 100.f;
  static constexpr float kSteerClamp = 3.f;

  // The designer's walk-through: losses are waived for every player made while it is set.
  static void SetInvincible(bool on) { _invincible = on; }
  static bool Invincible() { return _invincible; }
  struct WaivedLosses {
    int fights = 0;   // lost fights with enemies
    int saws = 0;     // saw hits (the saw's trigger)
    int damage = 0;   // damage blows (the saw's solid box)
  };
  const WaivedLosses& Waived() const { return _waived; }

 private:
  friend class AttackBossState;

  void TapFastOn();
  void ScaleGlove();
  void TouchHandler();
  // Anchors the drag at `p` so that the player keeps its sideways place.
  void ReAnchor(engine::Vec2 p);
  // "+N" on the level-up label and its "LvUp", fired directly on the label's animator.
  void ShowGain(int gain);

  void OnGoal();
  void OnEnemy(engine::Object& other);
  void OnGlove(engine::Object& other);
  void OnSaw();
  // True (and counted and traced) when the walk-through waives this loss.
  bool WaiveLoss(const char* cause, int& counter);

  std::unique_ptr<BeginGamePlayerState> _beginGamePlayerState;
  std::unique_ptr<AttackBossState> _attackBossState;
  bool _touched = false;
  engine::Vec2 startP{};
  bool _pressedBefore = false;  // the level's first press has been seen
  int _steeringFinger = -1;     // the finger the last step steered with; -1: none (or the mouse)
  engine::ObjectRef _label;
  WaivedLosses _waived;

  static engine::Ref<Player> _instance;
  static bool _invincible;
};

}  // namespace Game::Scripts::Character
