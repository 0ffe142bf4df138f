/*
 * Boots the game in two halves joined by one atomic flag. Creation starts the dependency check,
 * whose continuation may raise the flag from another thread. The per-frame poll then starts the
 * services on its own thread and opens the first scene.
 */
#include "framework/core/game_manager.h"

#include "framework/scenes/scene_manager.h"
#include "framework/services/attribution_tracker.h"
#include "framework/services/config.h"
#include "platform/device/device.h"
#include "platform/services/analytics_collection.h"
#include "platform/services/dependency_check.h"
#include "platform/services/social.h"

namespace Plumvane {

std::atomic<bool> GameManager::PlatformReady{false};

void GameManager::onCreate() {
  engine::device::setTargetFrameRate(TargetFrameRate);
  engine::services::CheckAndFixDependenciesAsync().ContinueWith([](engine::services::DependencyStatus status) {
    // May run on a worker thread: only the collection switch and the flag, in this order.
    if (status != engine::services::DependencyStatus::Available) return;
    engine::services::analytics::SetAnalyticsCollectionEnabled(true);
    // Stored last, so a frame that reads true also finds collection already switched on.
    PlatformReady.store(true);
  });
  engine::services::social::Init();
}

void GameManager::onUpdate() {
  if (!PlatformReady.load()) return;
  setEnabled(false);
  // A service without an instance is passed over, and the ones after it still start.
  if (Config* config = Config::Instance()) config->Init();
  if (AttributionTracker* tracker = AttributionTracker::Instance()) tracker->Init();
  if (SceneManager* scenes = SceneManager::Instance()) scenes->OpenScene(SceneID::Gameplay, {}, SceneOpenType::Additive);
}

}  // namespace Plumvane
