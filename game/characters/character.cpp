#include "game/characters/character.h"

#include "game/characters/animator_character.h"
#include "game/characters/character_states.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"

namespace Game::Scripts::Character {

Character::Character() = default;
Character::~Character() = default;

void Character::InitState() {
  MoveState = std::make_unique<::Game::Scripts::Character::MoveState>(*this);
  AttackState = std::make_unique<::Game::Scripts::Character::AttackState>(*this);
  DieState = std::make_unique<::Game::Scripts::Character::DieState>(*this);
  WinState = std::make_unique<::Game::Scripts::Character::WinState>(*this);
}

AnimatorCharacter* Character::Animator() const { return animator.get(); }

void Character::onUpdate() {
  if (auto* label = text.get()) label->setText("Lv." + std::to_string(currentHp));
  if (_currentState) _currentState->Update();
  if (currentHp <= 0) {
    ChangeState(DieState.get());
    // Looked for once: nothing gives a dead character a canvas again.
    if (!labelCanvasGone_) {
      labelCanvasGone_ = true;
      if (auto* canvas = LabelCanvas(); canvas && !canvas->isMarkedForDestruction()) engine().destroy(*canvas);
    }
  }
}

engine::ui::Canvas* Character::LabelCanvas() const {
  if (auto* own = object().get<engine::ui::Canvas>()) return own;
  // Templates put the label on a canvas of its own below the character ("Label Canvas"): the
  // nearest canvas above the label, up to the character's object, is the one that shows it.
  const engine::ui::Text* label = text.get();
  for (const engine::Transform* t = label ? &label->transform() : nullptr; t && t != &transform(); t = t->parent())
    if (auto* canvas = t->object().get<engine::ui::Canvas>()) return canvas;
  return nullptr;
}

bool Character::InBossFight() const { return false; }

void Character::ChangeState(CharacterState* newState) {
  if (!newState || newState == _currentState) return;
  if (_currentState) _currentState->Exit();
  _currentState = newState;
  engine().trace().emit("state", {{"obj", object().path()}, {"state", newState->Name()}});
  newState->Enter();
}

void Character::HideText() {
  if (auto* label = text.get()) label->setEnabled(false);
}

void Character::SetHp(int hp) {
  if (hp == currentHp) return;
  currentHp = hp;
  engine().trace().emit("hp", {{"obj", object().path()}, {"hp", hp}});
}

}  // namespace Game::Scripts::Character
