#include "game/player/player.h"

#include <algorithm>
#include <optional>
#include <string>

#include "game/characters/animator_character.h"
#include "game/characters/character_states.h"
#include "game/characters/enemy.h"
#include "game/characters/numbers.h"
#include "game/level/level.h"
#include "game/objects/world_space_ui.h"
#include "game/player/attack_boss_state.h"
#include "platform/core/engine.h"
#include "platform/core/field_traits.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"

namespace Game::Scripts::Character {

engine::Ref<Player> Player::_instance;
bool Player::_invincible = false;

// Constructor and destructor are defined here because the header only forward-declares the states
// held by unique_ptr, and destroying those needs the complete types.
Player::Player() = default;
Player::~Player() = default;

void Player::declareFields(engine::FieldList<Player>& f) {
  declareCharacterFields(f);
  f.add("speed", &Player::speed);
  f.add("glove", &Player::glove);
  f.add("runRange", &Player::runRange);
  f.add("jumpHeight", &Player::jumpHeight);
  f.add("particleGlove", &Player::particleGlove);
  f.add("particleLevelUp", &Player::particleLevelUp);
  f.add("textLvUp", &Player::textLvUp);
  f.add("tapFast", &Player::tapFast);
  f.add("loseUI", &Player::loseUI);
  f.add("gloveScale", &Player::gloveScale);
  f.add("gloveMaxScale", &Player::gloveMaxScale);
  f.add("test", &Player::test);
}

void Player::onCreate() {
  _instance = this;
  startP = {0.f, 0.f};
  if (auto* hint = tapFast.get()) hint->object().setActive(false);
  FXStop();
  if (auto* lose = loseUI.get()) lose->setEnabled(false);
  InitState();
  _attackBossState = std::make_unique<AttackBossState>(*this);
  Type = CharacterType::Player;
  _beginGamePlayerState = std::make_unique<BeginGamePlayerState>(*this);
  ChangeState(_beginGamePlayerState.get());

  if (engine::Object* original = test.get()) {
    // The copy stays in the player's scene; its label parents itself under the main canvas
    // while it is made and is placed from the next frame on.
    engine::Object& copy = engine().instantiate(*original, nullptr, object().scene());
    copy.transform().setPosition(transform().position());
    copy.transform().setRotation(engine::Quat::identity());
    _label = &copy;
    if (auto* ui = copy.get<WorldSpaceUi>()) ui->SetFollower(&transform());
  }
}

void Player::onDestroy() {
  if (_instance.get() == this) _instance = {};
}

void Player::GetDamaged(int damage) {
  engine::log::info("bi tru " + std::to_string(damage) + " mau");
  if (currentHp - damage <= 0 && WaiveLoss("damage", _waived.damage)) return;
  SetHp(currentHp - damage);
}

void Player::Move() {
  // Movement follows the player's own facing and is scaled by frame time: at speed 10, a frame of
  // 0.02 s moves it 0.2 units.
  transform().translate(engine::Vec3::forward() * (speed * engine().time().deltaTime), engine::Space::Self);
  TouchHandler();
}

void Player::TouchHandler() {
  const engine::Input& in = engine().input();
  // Where a new grip was taken this step, if one was: a press, or the steering passing to
  // another finger because the one that steered has lifted.
  std::optional<engine::Vec2> grip;
  if (in.pointerWentDown()) {
    _touched = true;
    grip = in.pointerPosition();
  }
  if (in.pointerWentUp()) _touched = false;
  if (in.touchCount() > 0) {
    _touched = true;
    const engine::Touch& first = in.touch(0);
    if (first.phase == engine::TouchPhase::Began || (_steeringFinger >= 0 && first.fingerId != _steeringFinger))
      grip = first.position;
    _steeringFinger = first.fingerId;
  } else {
    _steeringFinger = -1;
  }
  if (grip) ReAnchor(*grip);
  if (!_touched) return;

  const engine::Vec2 p = in.touchCount() > 0 ? in.touch(0).position : in.pointerPosition();
  const float x = std::clamp((p.x - startP.x) / kPixelsPerUnit, -kSteerClamp, kSteerClamp);
  if (x <= -runRange || x >= runRange) {
    if (x >= runRange)
      startP.x = p.x - kPixelsPerUnit * runRange;
    else
      startP.x = p.x + kPixelsPerUnit * runRange;
  }
  const engine::Vec3 local = transform().localPosition();
  transform().setLocalPosition({x, local.y, local.z});
  // Checked first, as the line's fields cost a path and allocations in every steering frame.
  if (x != local.x && engine().trace().enabled()) engine().trace().emit("steer", {{"obj", object().path()}, {"x", x}});
}

void Player::ReAnchor(engine::Vec2 p) {
  startP = p;
  // The level's first press puts the player on the centre line; a later one must not throw a
  // re-gripping player sideways (into a saw on the centre line, say).
  if (_pressedBefore) startP.x = p.x - kPixelsPerUnit * transform().localPosition().x;
  _pressedBefore = true;
}

bool Player::InBossFight() const { return _attackBossState && CurrentState() == _attackBossState.get(); }

// ---------------------------------------------------------------- contacts

void Player::onTriggerEnter(engine::Collider& other) {
  // The other party's object: a handler before this one may have destroyed it.
  engine::ObjectRef otherRef(&other.object());
  // The reference is checked again at each tag test, since the handlers run in between and one of
  // them, OnGlove, has the object destroyed.
  auto tagIs = [&](const char* tag) { return otherRef && otherRef->compareTag(tag); };
  if (tagIs("Goal")) OnGoal();
  if (tagIs("Enemy")) OnEnemy(*otherRef);
  if (tagIs("Glove")) OnGlove(*otherRef);
  if (tagIs("Saw")) OnSaw();
}

void Player::OnGoal() {
  if (AnimatorCharacter* driver = Animator()) driver->SetTrigger("Jump");
  engine::log::info("Detect goal");
  TapFastOn();
  ChangeState(_attackBossState.get());
  const engine::Vec3 local = transform().localPosition();
  // Only the height is replaced; local x and z stay as they were.
  transform().setLocalPosition({local.x, jumpHeight, local.z});
  if (auto* level = Level::Level::Instance()) level->ChangeState(Level::Level::State::Complete);
}

void Player::OnEnemy(engine::Object& other) {
  Enemy* e = other.get<Enemy>();
  // A beaten enemy stays on the track but fights no more (steering back into it changes
  // nothing), as a beaten boss does not.
  if (e && e->GetHp() <= 0) return;
  engine::log::info("Find enemy");
  if (!e) return;  // a tagged object without an Enemy component cannot fight

  if (e->GetHp() < currentHp) {
    ChangeState(AttackState.get());
    FXAttack();
    ShowGain(e->GetHp());
    SetHp(SaturatingAdd(currentHp, e->GetHp()));
    e->GetDamaged(currentHp);
    if (auto* image = other.getInChildren<engine::ui::Image>(); image && !image->isMarkedForDestruction())
      engine().destroy(*image);
    ScaleGlove();
  }
  if (e->GetHp() >= currentHp) {
    if (AnimatorCharacter* driver = e->Animator()) driver->Attack();
    if (WaiveLoss("enemy", _waived.fights)) return;
    OnLoseUI();
    SetHp(0);
    ChangeState(DieState.get());
  }
}

void Player::OnGlove(engine::Object& other) {
  engine::log::info("Glove size up!");
  if (auto* fx = particleLevelUp.get()) {
    fx->play();
    engine::Ref<engine::particles::ParticleSystem> ref(fx);
    engine().tweens().delayedCall(0.4f, [ref] {
      if (auto* p = ref.get()) p->stop();
    });
  }
  ShowGain(1);
  SetHp(SaturatingAdd(currentHp, 1));
  ScaleGlove();
  engine().destroy(other);
}

void Player::OnSaw() {
  if (WaiveLoss("saw", _waived.saws)) return;
  SetHp(0);
  OnLoseUI();
  ChangeState(DieState.get());
}

bool Player::WaiveLoss(const char* cause, int& counter) {
  if (!_invincible) return false;
  ++counter;
  if (engine::Trace& trace = engine().trace(); trace.enabled())
    trace.emit("waived", {{"obj", object().path()}, {"cause", cause}, {"number", currentHp}});
  return true;
}

void Player::ShowGain(int gain) {
  engine::ui::Text* label = textLvUp.get();
  if (!label) return;
  label->setEnabled(true);
  label->setText("+" + std::to_string(gain));
  if (auto* anim = label->object().get<engine::animation::Animator>()) anim->setTrigger("LvUp");
}

void Player::ScaleGlove() {
  engine::Transform* t = glove.transform();
  if (!t) return;
  const engine::Vec3 scale = t->localScale();
  const float largest = std::max({scale.x, scale.y, scale.z});
  // The last growth stops on the bound; a glove authored beyond it is left as it is.
  const float c = std::clamp((static_cast<float>(currentHp) * 0.05f) / gloveScale, 0.f, std::max(0.f, gloveMaxScale - largest));
  if (c > 0.f) t->setLocalScale(scale + engine::Vec3{c, c, c});
}

// ---------------------------------------------------------------- effects and screens

void Player::FXAttack() {
  // The callbacks copy this reference instead of capturing the player; the effect runs from 0.2 s
  // to 0.4 s after the call.
  engine::Ref<engine::particles::ParticleSystem> fx = particleGlove;
  engine().tweens().delayedCall(0.2f, [fx] {
    if (auto* p = fx.get()) p->play();
  });
  engine().tweens().delayedCall(0.4f, [fx] {
    if (auto* p = fx.get()) p->stop();
  });
}

void Player::FXStop() {
  if (auto* p = particleGlove.get()) p->stop();
  if (auto* p = particleLevelUp.get()) p->stop();
}

void Player::TapFastOn() {
  if (auto* hint = tapFast.get()) hint->object().setActive(true);
}

void Player::TapFastOff() {
  if (auto* hint = tapFast.get()) hint->object().setActive(false);
}

void Player::OnLoseUI() {
  if (auto* lose = loseUI.get()) lose->setEnabled(true);
}

}  // namespace Game::Scripts::Character
