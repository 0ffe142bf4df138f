/*
 * Puts four pieces of process-wide state back to how they stand before a run, singletons first,
 * clock and settings untouched.
 */
#include "framework/core/new_run.h"

#include "framework/core/game_manager.h"
#include "framework/core/singleton.h"
#include "framework/scenes/gameplay.h"
#include "platform/services/local_services.h"

namespace Plumvane {

void ResetFrameworkForNewRun() {
  detail::resetSingletons();
  GameManager::PlatformReady.store(false);
  Gameplay::ForgetInstance();
  engine::services::resetLocalServices();
}

}  // namespace Plumvane
