#include "game/bot/route_planner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/characters/numbers.h"

namespace Game::Bot {

namespace {

struct Row {
  float zStart, zEnd;
  std::vector<const PlanItem*> items;  // by zMin
};

std::vector<Row> buildRows(const PlanInput& in) {
  std::vector<const PlanItem*> ahead;
  for (const PlanItem& it : in.items)
    if (it.zMax + in.halfDepth > in.z) ahead.push_back(&it);
  std::sort(ahead.begin(), ahead.end(), [](const PlanItem* a, const PlanItem* b) {
    return a->zMin != b->zMin ? a->zMin < b->zMin : a->xMin < b->xMin;
  });
  std::vector<Row> rows;
  for (const PlanItem* it : ahead) {
    const float s = it->zMin - in.halfDepth - in.margin, e = it->zMax + in.halfDepth + in.margin;
    if (!rows.empty() && s <= rows.back().zEnd) {
      rows.back().zEnd = std::max(rows.back().zEnd, e);
      rows.back().items.push_back(it);
    } else {
      if (static_cast<int>(rows.size()) >= in.horizonRows) break;
      rows.push_back({s, e, {it}});
    }
  }
  return rows;
}

// The number after holding `x` through the row, or -1 when the row ends the run. `room` is
// the least clearance from anything that would end it; `offCentre` adds up how far from the
// middle of each item taken the player passes (a person aims at the middle).
int throughRow(const Row& row, float x, int hp, const PlanInput& in, float* room, float* offCentre) {
  *room = std::numeric_limits<float>::max();
  *offCentre = 0.f;
  const float left = x - in.halfWidth, right = x + in.halfWidth;
  for (const PlanItem* it : row.items) {
    const bool could = right + in.margin > it->xMin && left - in.margin < it->xMax;
    const bool surely = right - in.margin > it->xMin && left + in.margin < it->xMax;
    const bool deadly = it->kind == PlanItem::Kind::Hazard || (it->kind == PlanItem::Kind::Enemy && it->number >= hp);
    if (deadly) {
      if (could) return -1;
      *room = std::min(*room, std::max(it->xMin - right, left - it->xMax));
      continue;
    }
    if (!surely) continue;
    hp = Scripts::Character::SaturatingAdd(hp, it->kind == PlanItem::Kind::Glove ? 1 : it->number);
    *offCentre += std::fabs(x - (it->xMin + it->xMax) * 0.5f);
  }
  return hp;
}

struct Cell {
  int rowsAlive = -1;  // -1: unreachable
  int hp = 0;
  float cost = 0.f;
  int from = -1;  // lane index in the previous row
};

bool better(const Cell& a, const Cell& b) {
  if (a.rowsAlive != b.rowsAlive) return a.rowsAlive > b.rowsAlive;
  if (a.hp != b.hp) return a.hp > b.hp;
  return a.cost < b.cost;
}

}  // namespace

Plan planRoute(const PlanInput& in) {
  Plan plan;
  plan.targetX = in.x;
  plan.finalHp = in.hp;
  const std::vector<Row> rows = buildRows(in);
  if (rows.empty()) return plan;

  const int laneCount = std::max(1, static_cast<int>(std::floor(2.f * in.laneLimit / in.laneStep + 1e-4f)) + 1);
  auto laneX = [&](int i) { return -in.laneLimit + static_cast<float>(i) * in.laneStep; };
  // Clearance below this costs: the planner keeps away from hazards when it can.
  constexpr float kComfort = 0.6f;
  auto roomCost = [&](float room) { return room < kComfort ? (kComfort - room) * 4.f : 0.f; };

  std::vector<std::vector<Cell>> cells(rows.size(), std::vector<Cell>(static_cast<std::size_t>(laneCount)));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const float gapStart = r == 0 ? in.z : rows[r - 1].zEnd;
    const float reach = std::max(0.f, rows[r].zStart - gapStart) / in.speed * in.lateralSpeed + in.laneStep * 0.5f;
    for (int l = 0; l < laneCount; ++l) {
      const float x = laneX(l);
      Cell best;
      if (r == 0) {
        if (std::fabs(x - in.x) <= reach) {
          best.rowsAlive = 0;
          best.hp = in.hp;
          best.cost = std::fabs(x - in.x);
        }
      } else {
        for (int p = 0; p < laneCount; ++p) {
          const Cell& prev = cells[r - 1][static_cast<std::size_t>(p)];
          // Only a route alive through the previous row goes on.
          if (prev.rowsAlive != static_cast<int>(r) || std::fabs(x - laneX(p)) > reach) continue;
          Cell c{prev.rowsAlive, prev.hp, prev.cost + std::fabs(x - laneX(p)), p};
          if (best.rowsAlive < 0 || better(c, best)) best = c;
        }
      }
      if (best.rowsAlive < 0) continue;
      float room = 0.f, offCentre = 0.f;
      const int after = throughRow(rows[r], x, best.hp, in, &room, &offCentre);
      if (after >= 0) {
        best.rowsAlive += 1;
        best.hp = after;
        // Aiming off an item's middle costs more than the travel to it, so the bot aims true.
        best.cost += roomCost(room) + 2.f * offCentre;
      }
      cells[r][static_cast<std::size_t>(l)] = best;
    }
  }

  // The best end among every row's cells: a route that dies early is taken only when none lives.
  int bestRow = -1, bestLane = -1;
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (int l = 0; l < laneCount; ++l) {
      const Cell& c = cells[r][static_cast<std::size_t>(l)];
      if (c.rowsAlive < 0) continue;
      // A dead end counts only in the row where it died.
      if (c.rowsAlive < static_cast<int>(r)) continue;
      if (bestRow < 0 || better(c, cells[static_cast<std::size_t>(bestRow)][static_cast<std::size_t>(bestLane)])) {
        bestRow = static_cast<int>(r);
        bestLane = l;
      }
    }
  if (bestRow < 0) return plan;  // nothing reachable: hold course

  const Cell& end = cells[static_cast<std::size_t>(bestRow)][static_cast<std::size_t>(bestLane)];
  plan.survives = end.rowsAlive == static_cast<int>(rows.size());
  plan.finalHp = end.hp;
  plan.rows.resize(static_cast<std::size_t>(bestRow) + 1);
  for (int r = bestRow, l = bestLane; r >= 0; --r) {
    plan.rows[static_cast<std::size_t>(r)] = {rows[static_cast<std::size_t>(r)].zStart, rows[static_cast<std::size_t>(r)].zEnd, laneX(l)};
    l = cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(l)].from;
  }
  plan.targetX = plan.rows.front().lane;
  return plan;
}

}  // namespace Game::Bot
