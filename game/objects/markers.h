// Marker components without behaviour. Nothing looks them up: the player recognises the goal,
// gloves, enemies and saws by the tags of what it touches.
#pragma once

#include "platform/core/component.h"

class Goal : public engine::Component {
  ENGINE_COMPONENT(Goal)
};

class FuryBar : public engine::Component {
  ENGINE_COMPONENT(FuryBar)
};

namespace Game::Scripts::Item {

class Item : public engine::Component {
  ENGINE_COMPONENT(Item)
};

}  // namespace Game::Scripts::Item
