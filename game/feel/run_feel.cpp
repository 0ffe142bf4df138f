#include "game/feel/run_feel.h"

#include <algorithm>

#include "game/characters/character.h"
#include "game/characters/character_states.h"
#include "game/feel/after_draw.h"
#include "game/feel/camera_shake.h"
#include "game/player/player.h"
#include "platform/animation/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/particles/particle_system.h"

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
}

void RunFeel::onStart() {
  engine::Engine& e = engine();
  if (Player* player = Player::Instance()) {
    player_ = player;
    playerHp_ = player->GetHp();
    playerState_ = player->CurrentState();
    if (engine::ui::Text* label = player->Label()) playerPunch_ = {&label->object(), label->object().transform().localScale(), 0.f};
    // The model's parts are the player's children; the root keeps the collider and moves on.
    const std::vector<engine::ObjectId>& children = player->object().transform().childIds();
    model_.reserve(children.size());
    for (engine::ObjectId id : children)
      if (engine::Object* part = e.object(id)) model_.push_back({part, part->transform().localPosition()});
  }
  if (engine::Object* bossObject = e.findWithTag("Boss")) {
    if (Character* boss = bossObject->get<Character>()) {
      boss_ = boss;
      bossHp_ = boss->GetHp();
      bossFell_ = bossHp_ <= 0;
      if (engine::ui::Text* label = boss->Label()) bossPunch_ = {&label->object(), label->object().transform().localScale(), 0.f};
    }
    if (auto* animator = bossObject->get<engine::animation::Animator>()) bossAnimator_ = animator;
  }
  // Added now, so that it comes after the camera's brain in the frame's order.
  if (engine::Camera* camera = engine::Camera::main()) {
    CameraShake* shake = camera->object().get<CameraShake>();
    shake_ = shake ? shake : &camera->object().add<CameraShake>();
  }
}

void RunFeel::onLateUpdate() {
  const float dt = engine().time().unscaledDeltaTime;
  WatchPlayer();
  WatchBoss();
  StepHitStop();
  StepPunch(playerPunch_, dt);
  StepPunch(bossPunch_, dt);
  if (slowing_ && engine().time().realtimeSinceStartup + 1e-9 >= slowUntil_) {
    slowing_ = false;
    if (auto* animator = bossAnimator_.get()) animator->speed = bossSpeed_;
  }
}

void RunFeel::WatchPlayer() {
  Player* player = player_.get();
  if (!player) return;
  const int hp = player->GetHp();
  const Game::Scripts::Character::CharacterState* state = player->CurrentState();
  if (state != playerState_) {
    if (state == player->AttackState.get()) {
      StartHitStop();
      Kick(winShake);
    } else if (state == player->DieState.get()) {
      Kick(deathShake);
    }
    playerState_ = state;
  }
  if (hp != playerHp_) {
    StartPunch(playerPunch_);
    if (hp < playerHp_) Kick(hp > 0 ? hitShake : deathShake);
    playerHp_ = hp;
  }
}

void RunFeel::WatchBoss() {
  Character* boss = boss_.get();
  if (!boss) return;
  const int hp = boss->GetHp();
  if (hp == bossHp_) return;
  if (hp < bossHp_) Kick(bossHitShake);
  bossHp_ = hp;
  StartPunch(bossPunch_);
  if (hp <= 0 && !bossFell_) BossFell();
}

void RunFeel::BossFell() {
  bossFell_ = true;
  Kick(bossFallShake);
  const engine::Vec3 over = boss_->object().transform().position() + engine::Vec3{0.f, confettiHeight, 0.f};
  for (const auto& ref : confetti)
    if (engine::particles::ParticleSystem* system = ref.get()) {
      system->object().transform().setPosition(over);
      system->play();
    }
  if (auto* animator = bossAnimator_.get(); animator && slowMotion > 0.f && slowSeconds > 0.f) {
    if (!slowing_) bossSpeed_ = animator->speed;
    animator->speed = bossSpeed_ * slowMotion;
    slowing_ = true;
    slowUntil_ = engine().time().realtimeSinceStartup + slowSeconds;
  }
}

void RunFeel::Kick(float amplitude) {
  if (CameraShake* shake = shake_.get()) shake->Kick(amplitude, shakeSeconds);
}

// ---------------------------------------------------------------- hit-stop

void RunFeel::StartHitStop() {
  Player* player = player_.get();
  if (!player || hitStopFrames <= 0) return;
  EndHitStop();  // a second win during a hit-stop starts it again from here
  holdLeft_ = hitStopFrames;
  // The model has already moved on in this frame: held where it was drawn last.
  holdFrom_ = player->object().transform().position() - player->object().transform().forward() * (player->speed * engine().time().deltaTime);
  if (CameraShake* shake = shake_.get()) shake->Hold(hitStopFrames);
  // The held model is drawn so, and put back right after each draw.
  if (!modelTask_) {
    modelTask_ = true;
    AfterDraw::Until<RunFeel, &RunFeel::AfterHitStopDraw>(*this);
  }
}

void RunFeel::StepHitStop() {
  if (holdLeft_ <= 0) return;
  Player* player = player_.get();
  if (!player) {
    holdLeft_ = 0;
    return;
  }
  const engine::Transform& root = player->object().transform();
  const engine::Vec3 moved = root.rotation().inverse() * (root.position() - holdFrom_);
  for (HeldPart& held : model_)
    if (engine::Object* part = held.part.get()) part->transform().setLocalPosition(held.basePosition - moved);
  modelMoved_ = true;
  --holdLeft_;
}

void RunFeel::EndHitStop() {
  holdLeft_ = 0;
  PutModelBack();
}

void RunFeel::PutModelBack() {
  if (!modelMoved_) return;
  modelMoved_ = false;
  for (HeldPart& held : model_)
    if (engine::Object* part = held.part.get()) part->transform().setLocalPosition(held.basePosition);
}

bool RunFeel::AfterHitStopDraw() {
  PutModelBack();
  modelTask_ = holdLeft_ > 0;
  return modelTask_;
}

// ---------------------------------------------------------------- the number's punch

void RunFeel::StartPunch(Punch& punch) {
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
  const float swell = t < 0.25f ? t / 0.25f : (1.f - (t - 0.25f) / 0.75f) * (1.f - (t - 0.25f) / 0.75f);
  label->transform().setLocalScale(punch.baseScale * (1.f + (punchScale - 1.f) * swell));
}

}  // namespace Game::Scripts::Feel
