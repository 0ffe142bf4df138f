// The autoplay bot: an input source that plays the level as a person would, with one finger.
//
// It waits until the level and the player exist and a short reaction time has passed, presses
// the screen to start, and keeps the finger down: while the player runs it drags sideways
// towards the lane that the route planner (route_planner.h) picks from the objects ahead
// (gloves and weaker enemies to take, saws and stronger enemies to avoid), no faster than a
// quick thumb; in the boss fight it simply keeps holding. Once the run is decided it lifts the
// finger. It reads the scene to plan and only ever produces touch events; its steering is
// closed-loop (it watches where the player is), so it needs no knowledge of the drag anchor.
#pragma once

#include <memory>

#include "platform/input/input.h"

namespace engine {
class Engine;
}

namespace Game {

struct AutoplaySettings {
  int reactionFrames = 30;          // frames between the level appearing and the first press
  engine::Vec2 pressPoint{540.f, 600.f};
  float fingerSpeed = 1400.f;       // pixels per second, the fastest drag
  float planLateralSpeed = 10.f;    // units per second the planner counts on (below the drag)
  int releaseFrames = 30;           // frames after the outcome before the finger lifts
};

std::unique_ptr<engine::InputSource> makeAutoplaySource(engine::Engine& engine);
std::unique_ptr<engine::InputSource> makeAutoplaySource(engine::Engine& engine, const AutoplaySettings& settings);

}  // namespace Game
