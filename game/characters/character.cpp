#include "game/characters/character.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "game/characters/animator_character.h"
#include "game/characters/character_states.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"

namespace Game::Scripts::Character {

Character::Character() = default;
Character::~Character() = default;

void Character::InitState() {
  // The full name is needed because the member of the same name hides the class.
  MoveState = std::make_unique<::Game::Scripts::Character::MoveState>(*this);
  AttackState = std::make_unique<::Game::Scripts::Character::AttackState>(*this);
  DieState = std::make_unique<::Game::Scripts::Character::DieState>(*this);
  WinState = std::make_unique<::Game::Scripts::Character::WinState>(*this);
}

AnimatorCharacter* Character::Animator() const { return animator.get(); }

void Character::onUpdate() {
  // Only the character writes its label, so a number already shown on the same label stands;
  // thousands of characters stand still for most of a level, and this spares each of them the
  // label's lookup and a text compare every frame.
  if (!_shown.known || _shown.hp != currentHp || !(_shown.label == text))
    if (auto* label = text.get()) {
      ShowNumber(*label);
      _shown = {true, currentHp, text};
    }
  if (_currentState) _currentState->Update();
  if (currentHp <= 0) {
    ChangeState(DieState.get());
    // Looked for once: nothing gives a dead character a canvas again.
    if (!_labelCanvasGone) {
      _labelCanvasGone = true;
      if (auto* canvas = LabelCanvas(); canvas && !canvas->isMarkedForDestruction()) engine().destroy(*canvas);
    }
  }
  SleepIfStill();
}

void Character::SleepIfStill() {
  if (!Stands() || !_currentState || !_currentState->StillWhenOwnerStands()) return;
  if (!_shown.known || _shown.hp != currentHp || !(_shown.label == text)) return;
  if (currentHp <= 0 && !_labelCanvasGone) return;
  engine().sleep(*this, {});
}

void Character::InitHp(int hp) {
  engine().wake(*this);
  currentHp = hp;
}

void Character::ShowNumber(engine::ui::Text& label) const {
  // Written only where it differs, and built without a string of its own.
  constexpr std::string_view prefix = "Lv.";
  char shown[prefix.size() + 12];
  std::memcpy(shown, prefix.data(), prefix.size());
  const std::to_chars_result end = std::to_chars(shown + prefix.size(), shown + sizeof shown, currentHp);
  const std::string_view wanted(shown, static_cast<std::size_t>(end.ptr - shown));
  if (label.text() != wanted) label.setText(std::string(wanted));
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
  engine().wake(*this);
  if (_currentState) _currentState->Exit();
  _currentState = newState;
  // The fields are built only for a trace that is written: a fight changes several states.
  if (engine::Trace& trace = engine().trace(); trace.enabled())
    trace.emit("state", {{"obj", object().path()}, {"state", newState->Name()}});
  newState->Enter();
}

void Character::HideText() {
  if (auto* label = text.get()) label->setEnabled(false);
}

void Character::SetHp(int hp) {
  if (hp == currentHp) return;
  engine().wake(*this);
  currentHp = hp;
  if (engine::Trace& trace = engine().trace(); trace.enabled()) trace.emit("hp", {{"obj", object().path()}, {"hp", hp}});
}

}  // namespace Game::Scripts::Character
