/*
 * Finds this run's record in the engine or makes it on first need, and answers how many games it
 * holds.
 */
#include "game/flow/run_record.h"

#include "platform/core/engine.h"

namespace Game::Scripts::Flow {

RunRecord* RunRecord::Find(engine::Engine& engine) { return engine.findFirst<RunRecord>(); }

RunRecord& RunRecord::Of(engine::Engine& engine) {
  if (RunRecord* found = Find(engine)) return *found;
  engine::Object& holder = engine.createObject("Game Run");
  engine.keepAcrossLoads(holder);
  return holder.add<RunRecord>();
}

}  // namespace Game::Scripts::Flow

namespace Game {

// Uses `Find`, not `Of`, so asking makes no record; with none yet the count is 0.
int finishedGames(engine::Engine& engine) {
  const Game::Scripts::Flow::RunRecord* record = Game::Scripts::Flow::RunRecord::Find(engine);
  return record ? record->FinishedGames() : 0;
}

}  // namespace Game
