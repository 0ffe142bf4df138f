// The bot's route planner: which sideways position to steer for, given what lies ahead.
//
// Everything is in the track's space (x across, z along, the player running towards +z).
// Items ahead are grouped into rows: items whose z-ranges, widened by the player's depth,
// overlap form one row, through which the player holds one sideways position (a lane). Between
// rows the player can shift by at most the lateral speed times the time the gap takes to run.
// A lane's effect on the number follows the contact rules: a glove adds 1, a weaker enemy adds
// its number, an equal or stronger enemy or a hazard ends the run. Items are judged with two
// bands: one widened by `margin` on each side (could touch: a hazard there is avoided) and one
// narrowed by it (surely touches: only then is a gain counted).
//
// The plan maximises, in this order: the rows survived, the number at the end, then the least
// cost: sideways travel, passing close to hazards, and passing off the middle of what it takes. A higher number never hurts later rows, so
// keeping the best number per row and lane (dynamic programming) finds the best route.
// Plain data in, plain data out: no engine, deterministic.
#pragma once

#include <vector>

namespace Game::Bot {

struct PlanItem {
  enum class Kind { Glove, Enemy, Hazard };
  Kind kind = Kind::Glove;
  float xMin = 0.f, xMax = 0.f;  // the item's collider across the track, swing included
  float zMin = 0.f, zMax = 0.f;
  int number = 0;  // enemies
};

struct PlanInput {
  float x = 0.f;             // the player now
  float z = 0.f;
  int hp = 0;
  float halfWidth = 0.5f;    // the player's collider, half across and half along
  float halfDepth = 0.5f;
  float speed = 10.f;        // forward, units per second
  float lateralSpeed = 10.f; // the fastest sideways shift the bot allows itself
  float laneLimit = 2.9f;    // lanes lie in [-laneLimit, laneLimit]
  float laneStep = 0.1f;
  float margin = 0.15f;
  int horizonRows = 10;
  std::vector<PlanItem> items;
};

struct PlanRow {
  float zStart = 0.f, zEnd = 0.f;  // the span in which the player holds its lane
  float lane = 0.f;
};

struct Plan {
  float targetX = 0.f;   // where to steer now
  bool survives = true;  // the route passes every row within the horizon
  int finalHp = 0;
  std::vector<PlanRow> rows;
};

Plan planRoute(const PlanInput& input);

}  // namespace Game::Bot
