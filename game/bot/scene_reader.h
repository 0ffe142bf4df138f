// What the bot sees: the scene turned into the route planner's input (route_planner.h).
//
// Reads the player (its place in its parent's space, which is the track's, its number, speed,
// steering range and collider size) and every active object tagged "Glove", "Enemy" or "Saw"
// with a collider, as bands in the track's space: a swinging saw covers its whole swing and a
// spinning one the circle its blade sweeps. Dead enemies are left out. Returns false when the
// scene has no player.
#pragma once

#include "game/bot/route_planner.h"

namespace engine {
class Engine;
}

namespace Game::Bot {

[[nodiscard]] bool readScene(engine::Engine& engine, PlanInput* out);

}  // namespace Game::Bot
