// The state objects of the characters' state machines.
//
// A State is a plain object (not a component) with Enter, Exit and Update. A CharacterState
// belongs to one character, which owns it and is its `Owner` for its whole life; states are
// never shared between characters. Name() is the class name, as the trace writes it.
#pragma once

#include <string_view>

namespace Game::Scripts::Character {

class Character;

class State {
 public:
  virtual ~State() = default;
  virtual void Enter() = 0;
  virtual void Exit() = 0;
  virtual void Update() = 0;
  virtual std::string_view Name() const = 0;
};

class CharacterState : public State {
 public:
  explicit CharacterState(Character& owner) : Owner(owner) {}
  // Whether Update changes nothing while the owner's Move does nothing (a character that stands
  // may then sleep in this state until its number or its state changes).
  virtual bool StillWhenOwnerStands() const { return false; }

 protected:
  // The character that owns this state; it outlives the state by construction.
  Character& Owner;
};

}  // namespace Game::Scripts::Character
