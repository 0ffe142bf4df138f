/*
 * Gives the component registry the flow's types, the shop's tile as well as the shop, and the
 * screens one by one; a further type to be registered through this call needs an `add` line here
 * and its header above.
 */
#include "game/flow/register_flow.h"

#include "game/flow/clip_event_feedback.h"
#include "game/flow/game_flow.h"
#include "game/flow/level_pickups.h"
#include "game/flow/run_record.h"
#include "game/flow/screens.h"
#include "game/flow/settings_panel.h"
#include "game/flow/skin_shop.h"
#include "game/flow/start_gate.h"
#include "platform/core/registry.h"

namespace Game::Scripts::Flow {

void registerFlowComponents(engine::ComponentRegistry& registry) {
  registry.add<GameFlow>();
  registry.add<StartGate>();
  registry.add<LevelPickups>();
  registry.add<ClipEventFeedback>();
  registry.add<RunRecord>();
  registry.add<Hud>();
  registry.add<StartScreen>();
  registry.add<WinScreen>();
  registry.add<LoseScreen>();
  registry.add<SettingsPanel>();
  registry.add<SkinTile>();
  registry.add<SkinShop>();
}

}  // namespace Game::Scripts::Flow
