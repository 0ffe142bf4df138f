/*
 * Turns changes in the player's and the boss's state and number into feedback. onStart() finds
 * them and saves the values to compare with; each late step first looks for changes, which start
 * effects, and then advances the models, the label punches and the slowed animators. Model and
 * root offsets last for one draw: StepModels() applies them and AfterModelDraw(), listed with
 * AfterDraw, takes them off. The timers run on real time, while the hit-stop counts frames.
 */
#include "game/feel/run_feel.h"

#include <algorithm>

#include "game/characters/character.h"
#include "game/characters/character_states.h"
#include "game/feel/after_draw.h"
#include "game/feel/burst.h"
#include "game/feel/camera_shake.h"
#include "game/objects/world_space_ui.h"
#include "game/player/attack_boss_state.h"
#include "game/player/player.h"
#include "platform/animation/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/field_traits.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

namespace Game::Scripts::Feel {

using Game::Scripts::Character::Character;
using Game::Scripts::Character::Player;

void RunFeel::declareFields(engine::FieldList<RunFeel>& f) {
  f.add("winShake", &RunFeel::winShake);
  f.add("hitShake", &RunFeel::hitShake);
  f.add("deathShake", &RunFeel::deathShake);
  f.add("bossHitShake", &RunFeel::bossHitShake);
  f.add("bossFallShake", &RunFeel::bossFallShake);
  f.add("shakeSeconds", &RunFeel::shakeSeconds);
  f.add("hitStopFrames", &RunFeel::hitStopFrames);
  f.add("punchScale", &RunFeel::punchScale);
  f.add("punchSeconds", &RunFeel::punchSeconds);
  f.add("confetti", &RunFeel::confetti);
  f.add("confettiHeight", &RunFeel::confettiHeight);
  f.add("slowMotion", &RunFeel::slowMotion);
  f.add("slowSeconds", &RunFeel::slowSeconds);
  f.add("sparks", &RunFeel::sparks);
  f.add("sparkHeight", &RunFeel::sparkHeight);
  f.add("knockDistance", &RunFeel::knockDistance);
  f.add("knockSeconds", &RunFeel::knockSeconds);
  f.add("hitSlowSeconds", &RunFeel::hitSlowSeconds);
  f.add("strikeRange", &RunFeel::strikeRange);
  f.add("approachSeconds", &RunFeel::approachSeconds);
  f.add("flinchDistance", &RunFeel::flinchDistance);
  f.add("flinchSeconds", &RunFeel::flinchSeconds);
  f.add("fightGainColor", &RunFeel::fightGainColor);
  f.add("gloveGainColor", &RunFeel::gloveGainColor);
  f.add("fightGainOffset", &RunFeel::fightGainOffset);
  f.add("gloveGainOffset", &RunFeel::gloveGainOffset);
}

void RunFeel::onStart() {
  engine::Engine& e = engine();
  if (Player* player = Player::Instance()) {
    player_ = player;
    // Number and state are saved now so that the first late step does not take the starting values
    // for a change.
    playerHp_ = player->GetHp();
    playerState_ = player->CurrentState();
    if (engine::ui::Text* label = player->Label()) playerPunch_ = {&label->object(), label->object().transform().localScale(), 0.f};
    // The model's parts are the player's children; the root keeps the collider and moves on.
    model_.Take(e, player->object());
    if (auto* animator = player->object().get<engine::animation::Animator>()) playerAnimator_ = animator;
    if (engine::ui::Text* gain = player->textLvUp.get()) {
      gainText_ = gain;
      if (auto* follower = gain->object().get<::WorldSpaceUi>()) gainFollower_ = follower;
    }
  }
  if (engine::Object* goal = e.findWithTag("Goal"))
    for (engine::ObjectId id : goal->transform().childIds())
      if (engine::Object* child = e.object(id); child && child->name() == "Banner") tape_ = child;
  if (engine::Object* bossObject = e.findWithTag("Boss")) {
    if (Character* boss = bossObject->get<Character>()) {
      boss_ = boss;
      bossHp_ = boss->GetHp();
      // A boss that starts at 0 or below is marked as fallen, so its fall is not played.
      bossFell_ = bossHp_ <= 0;
      if (engine::ui::Text* label = boss->Label()) bossPunch_ = {&label->object(), label->object().transform().localScale(), 0.f};
    }
    if (auto* animator = bossObject->get<engine::animation::Animator>()) bossAnimator_ = animator;
    bossModel_.Take(e, *bossObject);
  }
  // Added now, so that it comes after the camera's brain in the frame's order.
  if (engine::Camera* camera = engine::Camera::main()) {
    // A shake already on the camera is used again, so two of them do not save and move the same
    // pose.
    CameraShake* shake = camera->object().get<CameraShake>();
    shake_ = shake ? shake : &camera->object().add<CameraShake>();
  }
}

void RunFeel::onLateUpdate() {
  const float dt = engine().time().unscaledDeltaTime;
  // Watching comes before stepping, so an effect started by a change is already drawn in the same
  // frame.
  WatchPlayer();
  WatchBoss();
  StepModels(dt);
  StepPunch(playerPunch_, dt);
  StepPunch(bossPunch_, dt);
  // The tiny margin lets a clock that is a rounding error short of the deadline end the slowdown
  // in this frame.
  const double now = engine().time().realtimeSinceStartup + 1e-9;
  if (slowing_ && now >= slowUntil_) {
    slowing_ = false;
    if (auto* animator = bossAnimator_.get()) animator->setSpeed(bossSpeed_);
  }
  if (playerSlowing_ && now >= playerSlowUntil_) {
    playerSlowing_ = false;
    if (auto* animator = playerAnimator_.get()) animator->setSpeed(playerSpeed_);
  }
}

void RunFeel::WatchPlayer() {
  Player* player = player_.get();
  if (!player) return;
  const int hp = player->GetHp();
  const Game::Scripts::Character::CharacterState* state = player->CurrentState();
  // The state is handled before the number, so a win's gain below already sees AttackState. Both
  // parts may kick the camera in one frame; CameraShake keeps the stronger kick.
  if (state != playerState_) {
    if (state == player->AttackState.get()) {
      StartHitStop();
      Kick(winShake);
      const engine::Transform& root = player->object().transform();
      Sparks(root.position() + root.forward() * 0.8f);
    } else if (state == player->DieState.get()) {
      Kick(deathShake);
      PlayerDied();
    } else if (state == player->BossFight()) {
      BossFightBegan();
    }
    playerState_ = state;
  }
  if (hp != playerHp_) {
    if (hp > playerHp_) ShowGainAs(state == player->AttackState.get());
    StartPunch(playerPunch_);
    // A fall to 0 or below counts as a death even if the state has not changed yet.
    if (hp < playerHp_) Kick(hp > 0 ? hitShake : deathShake);
    playerHp_ = hp;
  }
}

// Colour and offset are set on each gain, because fights and gloves share the one text.
void RunFeel::ShowGainAs(bool fight) {
  if (engine::ui::Text* gain = gainText_.get()) gain->setColor(fight ? fightGainColor : gloveGainColor);
  if (auto* follower = gainFollower_.get()) follower->SetRelativePositionToFollower(fight ? fightGainOffset : gloveGainOffset);
}

void RunFeel::WatchBoss() {
  Character* boss = boss_.get();
  if (!boss) return;
  const int hp = boss->GetHp();
  if (hp == bossHp_) return;
  if (hp < bossHp_) {
    Kick(bossHitShake);
    if (flinchSeconds > 0.f) {
      flinch_.Start(flinchSeconds);
      // Back, away from the player, in the boss's own axes (whichever way its model is built).
      const engine::Transform& root = boss->object().transform();
      engine::Vec3 away = root.position() - (player_ ? player_->object().transform().position() : root.position() - root.forward());
      // Levelled, so a height difference between the two does not push the boss up or down.
      away.y = 0.f;
      const float length = away.length();
      // ModelNudge works in local positions, so the world direction is turned into the root's
      // axes: for a boss turned half round, world (0, 0, 1) becomes (0, 0, -1). Standing on the
      // same spot gives no direction, and so no flinch movement.
      flinchAway_ = length > 1e-4f ? root.rotation().inverse() * (away * (1.f / length)) : engine::Vec3{};
    }
  }
  bossHp_ = hp;
  StartPunch(bossPunch_);
  // The flag lets the fall play once, even if the number changes again below 0.
  if (hp <= 0 && !bossFell_) BossFell();
}

void RunFeel::BossFell() {
  bossFell_ = true;
  Kick(bossFallShake);
  BurstAt(confetti, boss_->object().transform().position() + engine::Vec3{0.f, confettiHeight, 0.f});
  if (auto* animator = bossAnimator_.get()) SlowDown(*animator, bossSpeed_, slowing_, slowUntil_, slowSeconds);
}

// Serves both animators; the references are the caller's own saved speed, flag and deadline, which
// onLateUpdate() uses to restore the speed.
void RunFeel::SlowDown(engine::animation::Animator& animator, float& speed, bool& slowing, double& until, float seconds) {
  if (slowMotion <= 0.f || seconds <= 0.f) return;
  // Saved only when not already slowed. Otherwise a second call at slowMotion 0.3 would take 0.3
  // for the normal speed, play at 0.09 and restore the wrong value.
  if (!slowing) speed = animator.speed;
  animator.setSpeed(speed * slowMotion);
  slowing = true;
  until = engine().time().realtimeSinceStartup + seconds;
}

void RunFeel::Sparks(engine::Vec3 at) {
  BurstAt(sparks, at + engine::Vec3{0.f, sparkHeight, 0.f});
}

void RunFeel::PlayerDied() {
  Player* player = player_.get();
  if (!player) return;
  const engine::Transform& root = player->object().transform();
  Sparks(root.position());
  // Thrown towards the middle of the track, so the fall stays on it and in the picture.
  knockSide_ = root.position().x > 0.f ? -1.f : 1.f;
  // With either value at zero there is no throw, but the sparks and the slowdown still play.
  if (knockSeconds > 0.f && knockDistance != 0.f) knock_.Start(knockSeconds);
  if (auto* animator = playerAnimator_.get()) SlowDown(*animator, playerSpeed_, playerSlowing_, playerSlowUntil_, hitSlowSeconds);
  EnsureModelTask();
}

void RunFeel::BossFightBegan() {
  Player* player = player_.get();
  Character* boss = boss_.get();
  if (engine::Object* tape = tape_.get()) {
    Sparks(tape->transform().position() - engine::Vec3{0.f, sparkHeight * 0.5f, 0.f});
    // Scaled to nothing, which hides the tape without destroying the object.
    tape->transform().setLocalScale({0.f, 0.f, 0.f});
  }
  if (!player || !boss) return;
  const engine::Transform& root = player->object().transform();
  const engine::Vec3 toBoss = boss->object().transform().position() - root.position();
  // Splits the way to the boss into forward and sideways parts. A boss 5 ahead and 1 to the right,
  // with a strikeRange of 1.5, gives an approach of 3.5 and a side step of 1.
  const float along = engine::dot(toBoss, root.forward());
  approachDistance_ = std::max(0.f, along - strikeRange);
  // Squarely in front of the boss, wherever the runner crossed the line.
  approachSide_ = engine::dot(toBoss, root.right());
  // Already within range: the sideways part is skipped as well.
  if (approachDistance_ <= 0.f) return;
  if (approachSeconds > 0.f) approach_.Start(approachSeconds);
  // Stays set after the move has ended, because the root goes back after each draw and must be
  // offset again in the next frame.
  approached_ = true;
  EnsureModelTask();
}

void RunFeel::Kick(float amplitude) {
  if (CameraShake* shake = shake_.get()) shake->Kick(amplitude, shakeSeconds);
}

// ---------------------------------------------------------------- hit-stop

void RunFeel::StartHitStop() {
  Player* player = player_.get();
  if (!player || hitStopFrames <= 0) return;
  // It also puts the model back before the new hold is set up.
  EndHitStop();  // a second win during a hit-stop starts it again from here
  holdLeft_ = hitStopFrames;
  // The model has already moved on in this frame: held where it was drawn last.
  holdFrom_ = player->object().transform().position() - player->object().transform().forward() * (player->speed * engine().time().deltaTime);
  if (CameraShake* shake = shake_.get()) shake->Hold(hitStopFrames);
  // The held model is drawn so, and put back right after each draw.
  EnsureModelTask();
}

void RunFeel::StepHitStop() {
  if (holdLeft_ <= 0) return;
  --holdLeft_;
}

void RunFeel::StepModels(float dt) {
  Player* player = player_.get();
  // Without a player nothing is left to hold, and a count left standing would keep the after-draw
  // task listed.
  if (!player) holdLeft_ = 0;
  model_.drawn = bossModel_.drawn = engine::Vec3{};
  // The offsets of what moves the player's model this frame, in the root's own axes.
  engine::Vec3 offset{};
  bool moved = false;
  if (player && holdLeft_ > 0) {
    const engine::Transform& root = player->object().transform();
    // Cancels the root's travel since the hold began: 0.12 units further along its forward axis
    // gives (0, 0, -0.12), and 0.24 in the next frame gives (0, 0, -0.24), so the model seems to
    // stand still.
    offset = offset - root.rotation().inverse() * (root.position() - holdFrom_);
    moved = true;
  }
  // Counted down after the offset is taken, so a hitStopFrames of 3 holds this frame and the next
  // two.
  StepHitStop();
  engine::Vec3 approach{};
  if (approached_) {
    approach_.Step(dt);
    const float t = approach_.Progress();
    // Halfway through the time, 0.5 * 1.5 = 0.75 of the way is covered.
    const float eased = t * (2.f - t);  // eases out as it arrives
    approach = {approachSide_ * eased, 0.f, approachDistance_ * eased};
  }
  // Tests the duration and not Running(), so the sideways offset is still applied once the throw
  // has ended.
  if (knock_.seconds > 0.f) {
    knock_.Step(dt);
    const float t = knock_.Progress();
    offset.x += knockSide_ * knockDistance * t * (2.f - t);  // and stays there: the run is over
    moved = true;
  }
  if (player && moved) {
    model_.Offset(offset);
  } else {
    // Only the plate needs telling; the parts went back after the last draw.
    model_.Rest();
  }
  // The approach moves the whole character, root and all, for the draw: its clips pose the
  // model about the root, so the model must stand where the root is drawn. The root is the
  // game's again right after the draw (PutModelBack), before anything simulates or reads it.
  if (player && approached_) {
    engine::Transform& root = player->object().transform();
    // Read again each frame, since the game may have moved the root since the last draw.
    rootBase_ = root.position();
    root.setPosition(rootBase_ + root.rotation() * approach);
    rootMoved_ = true;
  }
  // Records the whole visible shift, including the part made by moving the root and not the
  // model's parts.
  model_.drawn = model_.drawn + approach;
  if (flinch_.Running()) {
    flinch_.Step(dt);
    // Starts at the full distance and returns: at half time 0.5 * 0.5 leaves a quarter of it.
    const float back = 1.f - flinch_.Progress();
    bossModel_.Offset(flinchAway_ * (flinchDistance * back * back));
  } else {
    bossModel_.Rest();
  }
  // Covers the flinch too, which WatchBoss() starts without listing the task.
  if (model_.moved || bossModel_.moved || rootMoved_) EnsureModelTask();
}

void RunFeel::EndHitStop() {
  holdLeft_ = 0;
  PutModelBack();
}

// The moved flags make a second call in the same frame harmless: it writes nothing.
void RunFeel::PutModelBack() {
  model_.PutBack();
  bossModel_.PutBack();
  if (!rootMoved_) return;
  rootMoved_ = false;
  if (Player* player = player_.get()) player->object().transform().setPosition(rootBase_);
}

// When this turns false the task leaves the list after the draw; StepModels() lists it again as
// soon as something is moved.
bool RunFeel::ModelEffectsLeft() const { return holdLeft_ > 0 || approached_ || knock_.seconds > 0.f || flinch_.Running(); }

void RunFeel::EnsureModelTask() {
  if (modelTask_) return;
  modelTask_ = true;
  AfterDraw::Until<RunFeel, &RunFeel::AfterModelDraw>(*this);
}

bool RunFeel::AfterModelDraw() {
  // Put back first, whatever the answer, so the last frame of an effect is undone as well.
  PutModelBack();
  modelTask_ = ModelEffectsLeft();
  return modelTask_;
}

// ---------------------------------------------------------------- the number's punch

void RunFeel::StartPunch(Punch& punch) {
  // Setting the full time again restarts a punch in progress. The check on punchSeconds also
  // protects the division in StepPunch().
  if (punchSeconds > 0.f && punch.label) punch.left = punchSeconds;
}

void RunFeel::StepPunch(Punch& punch, float dt) {
  if (punch.left <= 0.f) return;
  engine::Object* label = punch.label.get();
  if (!label) {
    punch.left = 0.f;
    return;
  }
  punch.left = std::max(0.f, punch.left - dt);
  // Up fast in the first quarter, back down easing out over the rest.
  const float t = 1.f - punch.left / punchSeconds;
  // At t = 0.125 the swell is 0.5, at 0.25 it peaks at 1, and at 0.625 it is back to 0.25; with a
  // punchScale of 1.4 that last one draws 1.1 times the base. The end gives 0, so the label
  // finishes at its own scale.
  const float swell = t < 0.25f ? t / 0.25f : (1.f - (t - 0.25f) / 0.75f) * (1.f - (t - 0.25f) / 0.75f);
  label->transform().setLocalScale(punch.baseScale * (1.f + (punchScale - 1.f) * swell));
}

}  // namespace Game::Scripts::Feel
