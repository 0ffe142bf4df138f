/*
 * Adds the framework's component types to the registry that the caller passes in, one call for
 * each type, in three groups: the application frame with its scenes and popups, the services, and
 * the player data with the device services. It keeps no state of its own.
 */
#include "framework/register.h"

#include "framework/core/game_manager.h"
#include "framework/data/event_manager.h"
#include "framework/data/preference.h"
#include "framework/data/profile.h"
#include "framework/device/sound_manager.h"
#include "framework/device/utils.h"
#include "framework/scenes/gameplay.h"
#include "framework/scenes/popup_animations.h"
#include "framework/scenes/scene_base.h"
#include "framework/scenes/scene_manager.h"
#include "framework/scenes/scene_shield.h"
#include "framework/scenes/string_list.h"
#include "framework/services/ads.h"
#include "framework/services/analytics.h"
#include "framework/services/attribution_tracker.h"
#include "framework/services/config.h"
#include "platform/core/registry.h"

namespace Plumvane {

void registerFrameworkComponents(engine::ComponentRegistry& registry) {
  // Application frame
  registry.add<GameManager>();
  registry.add<SceneManager>();
  // SceneBase itself is left out, while Scene, Popup and Gameplay, which derive from it, are each
  // added. PopupAnimation, a base class too, is added beside its two kinds.
  registry.add<Scene>();
  registry.add<Popup>();
  registry.add<PopupAnimation>();
  registry.add<PopupFlyingAnimation>();
  registry.add<PopupPoppingAnimation>();
  registry.add<Gameplay>();
  registry.add<StringList>();
  registry.add<SceneShield>();
  registry.add<LoadingShield>();
  // Services
  registry.add<Config>();
  registry.add<AttributionTracker>();
  registry.add<Analytics>();
  registry.add<Ads>();
  // Player data and device services
  registry.add<EventManager>();
  registry.add<Profile>();
  registry.add<Preference>();
  registry.add<SoundManager>();
  registry.add<Utils>();
}

}  // namespace Plumvane
