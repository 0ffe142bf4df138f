// The bot for whole games: plays level after level by touch, as a person would.
//
// It wraps the level bot (game/bot/autoplay.h), which plays one level from its first press to
// its outcome, and gives it a fresh start whenever a new level appears (after each reload).
// Around it, it does what a person does between levels: waits while an ad covers the screen
// (and, where ads wait for their close button, taps it once the ad has played), and on an end
// screen taps one of the buttons the game flow offers (GameFlow::Choices: only buttons that are
// shown, pressable and reached by a press at their middle) after a moment's reaction: "Next"
// after a win, "Retry" after a loss, and now and then "×3 with a video" first (on levels whose
// number is a multiple of `rewardEvery`, one try per end screen). It reads the game to decide
// and only ever produces touch events.
#pragma once

#include <memory>

#include "game/bot/autoplay.h"
#include "platform/input/input.h"

namespace engine {
class Engine;
}

namespace Game {

struct GameAutoplaySettings {
  AutoplaySettings level;     // the level bot's own settings
  double tapReactionSeconds = 1.0;  // between a button showing (or an ad's close button) and the tap
  int rewardEvery = 5;        // take the video offer on levels N, 2N, ...; 0: never
  int tapFinger = 1;          // the finger that taps buttons (the level bot steers with 0)
};

std::unique_ptr<engine::InputSource> makeGameAutoplaySource(engine::Engine& engine);
std::unique_ptr<engine::InputSource> makeGameAutoplaySource(engine::Engine& engine, const GameAutoplaySettings& settings);

}  // namespace Game
