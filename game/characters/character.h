// Character: everything that fights on the track (the player, the enemies, the boss).
//
// A character carries one whole number, `currentHp`, at once its level and its hit points,
// shown on its label as "Lv." and the number. Its behaviour is a state machine of state
// objects (state.h): it owns four shared states, made at creation, and runs its current state
// once per frame. Whatever the state, a character whose number is 0 or below dies: the
// any-state check at the end of each frame's step puts it into its DieState and removes the
// canvas that shows its label (its own object's, or the one the label sits on below it).
//
// Every concrete character enters a first state while it is created, so the per-frame step
// always has a state to run. Without a label or an animation driver authored, the character
// plays on without showing or animating anything.
//
// Trace: `ev:"state"` {obj, state} at every change of state (the new state's class name) and
// `ev:"hp"` {obj, hp} after every change of the number.
#pragma once

#include <memory>
#include <string>

#include "game/characters/animator_character.h"
#include "game/characters/state.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/refs.h"
#include "platform/ui/text.h"

namespace engine::ui {
class Canvas;
}

namespace Game::Scripts::Character {

class MoveState;
class AttackState;
class DieState;
class WinState;

class Character : public engine::Component {
 public:
  enum class CharacterType { Player = 0, Boss = 1, Enemy = 2 };

  Character();
  ~Character() override;

  // Authored fields, shared by every character type.
  template <class T>
  static void declareCharacterFields(engine::FieldList<T>& f) {
    f.add("currentHp", &Character::currentHp);
    f.add("text", &Character::text);
    f.add("animator", &Character::animator);
  }

  void onUpdate() override;

  // The guarded change: none or the current state is ignored; otherwise Exit of the old state,
  // store, Enter of the new one.
  void ChangeState(CharacterState* newState);
  int GetHp() const { return currentHp; }
  // Disables the label: it is no longer shown, though its text still follows the number.
  void HideText();
  virtual void GetDamaged(int damage) = 0;
  virtual void Move() = 0;

  // The starting number, as the level's layout authors it (no trace line: not a change).
  void InitHp(int hp);

  CharacterType Type = CharacterType::Player;

  // The four shared states; none until the character is created.
  std::unique_ptr<::Game::Scripts::Character::MoveState> MoveState;
  std::unique_ptr<::Game::Scripts::Character::AttackState> AttackState;
  std::unique_ptr<::Game::Scripts::Character::DieState> DieState;
  std::unique_ptr<::Game::Scripts::Character::WinState> WinState;

  CharacterState* CurrentState() const { return _currentState; }
  // The animation driver, or none when the scene has none for this character.
  AnimatorCharacter* Animator() const;
  engine::ui::Text* Label() const { return text.get(); }
  // Whether the fight at the goal has begun: nothing returns such a character to running.
  virtual bool InBossFight() const;
  // Whether Move never moves it: such a character, with its label up to date and in a state
  // that does nothing then, sleeps (Engine::sleep) until its number or its state changes,
  // which wake it. The thousands of enemies along a level then cost nothing a frame.
  virtual bool Stands() const { return false; }

 protected:
  // Writes the number; traced when it changes.
  void SetHp(int hp);
  void InitState();
  // Writes "Lv." and the number on the label.
  void ShowNumber(engine::ui::Text& label) const;
  // The canvas that shows the label: the character's own, else the nearest one above the
  // label within the character; none when there is neither.
  engine::ui::Canvas* LabelCanvas() const;

  int currentHp = 0;
  engine::Ref<engine::ui::Text> text;
  engine::Ref<AnimatorCharacter> animator;

 private:
  CharacterState* _currentState = nullptr;
  // Sleeps when nothing of its step can change until its number or state does.
  void SleepIfStill();

  bool _labelCanvasGone = false;  // removed (or found missing) after death
  struct Shown {
    bool known = false;
    int hp = 0;
    engine::Ref<engine::ui::Text> label;
  } _shown;  // the number last written on the label, and the label it went on
};

}  // namespace Game::Scripts::Character
