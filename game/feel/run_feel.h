// RunFeel: what the player feels of the run's big moments, shown and never simulated.
//
//   a won fight against an enemy   a hit-stop: for `hitStopFrames` frames the view and the
//                                  player's model hold still where they were drawn, then catch
//                                  up; plus a light shake
//   a hit (the number falls)       a shake of `hitShake`
//   the player's death             a strong shake (`deathShake`); the flow keeps the lose screen
//                                  back meanwhile (game_flow.h), so the hit is seen
//   the number changes             the number's label punches: it swells to `punchScale` and
//                                  settles back over `punchSeconds` (the player's and the boss's)
//   a hit on the boss              a light shake
//   the boss falls                 confetti (the `confetti` emitters, moved over the boss), a
//                                  shake, and a slow motion of the fall: the boss's animator runs
//                                  at `slowMotion` times its speed for `slowSeconds`
//   the player's death (a saw, a   sparks (the `sparks` emitters, moved to the player's chest),
//   stronger enemy)                a sideways knock-back of the model by `knockDistance` over
//                                  `knockSeconds` (towards the track's middle), and a short slow
//                                  motion of its fall (its animator at `slowMotion` for
//                                  `hitSlowSeconds`); the red flash is HitFlash's (hit_flash.h)
//   a won fight                    sparks where the fists meet; its "+N" (the player's
//                                  `textLvUp`) in `fightGainColor` at `fightGainOffset`, while a
//                                  glove's is in `gloveGainColor` at `gloveGainOffset` (above
//                                  the plate), so the two never look alike
//   the boss fight begins          the finish tape breaks (the goal's "Banner" is scaled away,
//                                  with sparks) and the runner closes in to `strikeRange` in
//                                  front of the boss over `approachSeconds`: for the draw only,
//                                  the root (so its clips' poses and shadow go along) is moved
//                                  in the late step and put back right after the draw
//   a hit on the boss              the boss's model flinches back by `flinchDistance`, settling
//                                  over `flinchSeconds`; the "-N" over it is NumberPop's
// None of it touches the simulated clock or anything the rules read: the time scale stays 1,
// the player's root and collider move as always (only its model's children are moved, in a
// hit-stop and the knock-back, the boss's in a flinch, and the player's root for the draw in
// the approach to the boss; each is put back right after the draw), the camera is shaken after the brain has
// placed it and put back after the draw (camera_shake.h), and the
// boss's fall clip carries no events, so its slower pose changes no sound or trace line. Real
// time drives the effects, so a frozen game (time scale 0) still settles them.
//
// It watches the player and the boss in its late step (after the contacts and every character's
// step of the frame): the number, the state and the boss's number, read through the handles it
// took at its start, when it also looks up the boss (tag "Boss"), the main camera (to which it
// adds the CameraShake) and the model's children. Nothing is looked up, scanned or allocated per
// frame. Without a player, a boss or a camera the matching effects are skipped. Main thread only.
#pragma once

#include <vector>

#include "game/feel/model_nudge.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"

namespace engine::ui {
class Text;
}
class WorldSpaceUi;
namespace engine::animation {
class Animator;
}
namespace engine::particles {
class ParticleSystem;
}
namespace Game::Scripts::Character {
class CharacterState;
class Character;
class Player;
}  // namespace Game::Scripts::Character

namespace Game::Scripts::Feel {

class CameraShake;

class RunFeel : public engine::Component {
  ENGINE_COMPONENT(RunFeel)
 public:
  static void declareFields(engine::FieldList<RunFeel>& f);

  void onStart() override;
  void onLateUpdate() override;

  // For tests: what is running now.
  int HitStopFramesLeft() const { return holdLeft_; }
  bool SlowMotion() const { return slowing_; }
  CameraShake* Shake() const { return shake_.get(); }
  // The offsets the models were drawn with in the last frame, in their roots' own axes (zero
  // when they were not moved); between frames the models are back where the game has them.
  engine::Vec3 PlayerModelOffset() const { return model_.drawn; }
  engine::Vec3 BossModelOffset() const { return bossModel_.drawn; }
  bool PlayerSlowed() const { return playerSlowing_; }

  // Authored.
  float winShake = 0.12f;
  float hitShake = 0.25f;
  float deathShake = 0.5f;
  float bossHitShake = 0.15f;
  float bossFallShake = 0.35f;
  float shakeSeconds = 0.3f;
  int hitStopFrames = 4;
  float punchScale = 1.45f;
  float punchSeconds = 0.25f;
  std::vector<engine::Ref<engine::particles::ParticleSystem>> confetti;
  float confettiHeight = 3.f;
  float slowMotion = 0.3f;
  float slowSeconds = 1.5f;
  std::vector<engine::Ref<engine::particles::ParticleSystem>> sparks;
  float sparkHeight = 1.2f;
  float knockDistance = 0.8f;
  float knockSeconds = 0.25f;
  float hitSlowSeconds = 0.6f;
  float strikeRange = 1.7f;
  float approachSeconds = 0.35f;
  float flinchDistance = 0.35f;
  float flinchSeconds = 0.2f;
  engine::Color fightGainColor{1.f, 0.6f, 0.24f, 1.f};
  engine::Color gloveGainColor{0.49f, 0.94f, 0.42f, 1.f};
  engine::Vec3 fightGainOffset{0.f, 1.6f, 0.f};
  engine::Vec3 gloveGainOffset{0.f, 3.6f, 0.f};

 private:
  struct Punch {
    engine::ObjectRef label;
    engine::Vec3 baseScale{1.f, 1.f, 1.f};
    float left = 0.f;
  };
  // Real-time effects of the model: `left` seconds to go of `seconds`.
  struct Timed {
    float left = 0.f;
    float seconds = 0.f;
    bool Running() const { return left > 0.f; }
    float Progress() const { return seconds > 0.f ? 1.f - left / seconds : 1.f; }
    void Start(float duration) { left = seconds = duration; }
    void Step(float dt) { left = left > dt ? left - dt : 0.f; }
  };

  void WatchPlayer();
  void WatchBoss();
  void Kick(float amplitude);
  void StartHitStop();
  void StepHitStop();
  void EndHitStop();
  void PutModelBack();
  // Puts the models back after each draw; false once nothing moves them any more.
  bool AfterModelDraw();
  bool ModelEffectsLeft() const;
  void EnsureModelTask();
  void StepModels(float dt);
  void Sparks(engine::Vec3 at);
  void PlayerDied();
  void BossFightBegan();
  void ShowGainAs(bool fight);
  void SlowDown(engine::animation::Animator& animator, float& speed, bool& slowing, double& until, float seconds);
  void StartPunch(Punch& punch);
  void StepPunch(Punch& punch, float dt);
  void BossFell();

  engine::Ref<Game::Scripts::Character::Player> player_;
  engine::Ref<Game::Scripts::Character::Character> boss_;
  engine::Ref<engine::animation::Animator> bossAnimator_;
  engine::Ref<CameraShake> shake_;
  ModelNudge model_;
  ModelNudge bossModel_;
  engine::ObjectRef tape_;
  engine::Ref<engine::ui::Text> gainText_;
  engine::Ref<::WorldSpaceUi> gainFollower_;
  engine::Ref<engine::animation::Animator> playerAnimator_;
  Timed knock_;
  float knockSide_ = 1.f;
  Timed approach_;
  float approachDistance_ = 0.f;
  float approachSide_ = 0.f;
  bool rootMoved_ = false;  // the player's root stands where the approach draws it
  engine::Vec3 rootBase_{};
  bool approached_ = false;  // the model stands at striking range from here on
  Timed flinch_;
  engine::Vec3 flinchAway_{};  // unit, in the boss's own axes
  bool playerSlowing_ = false;
  float playerSpeed_ = 1.f;
  double playerSlowUntil_ = 0.0;
  Punch playerPunch_;
  Punch bossPunch_;
  int playerHp_ = 0;
  int bossHp_ = 0;
  const Game::Scripts::Character::CharacterState* playerState_ = nullptr;
  bool bossFell_ = false;
  int holdLeft_ = 0;
  bool modelTask_ = false;  // the after-draw task runs
  engine::Vec3 holdFrom_{};
  bool slowing_ = false;
  float bossSpeed_ = 1.f;
  double slowUntil_ = 0.0;
};

}  // namespace Game::Scripts::Feel
