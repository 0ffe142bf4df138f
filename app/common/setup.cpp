/*
 * Adapts the session's calls to the platform, framework and game layers, so that `GameSession`
 * itself names few of their types. `start()` configures the services first, then registers
 * components and installs systems, and only then loads a scene; the later functions serve each
 * frame and the run's end. Much of what is set here is process-wide rather than held by the
 * engine, so it has to be set anew for each session.
 */
#include "app/common/setup.h"

#include "framework/register.h"
#include "game/flow/game_autoplay.h"
#include "game/flow/run_record.h"
#include "game/level/level_layout.h"
#include "game/level/outcome.h"
#include "game/player/player.h"
#include "game/register.h"
#include "platform/android/desktop_bridge.h"
#include "platform/core/registry.h"
#include "platform/device/device.h"
#include "platform/register.h"
#include "platform/services/executor.h"
#include "platform/services/settings.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/key_value_store.h"

namespace app {

std::vector<std::string> contentRoots(const std::string& folder) {
  // A given folder replaces the built-in one instead of adding to it: "mods" yields {"mods",
  // generated}, and the built-in authored folder is not searched.
  return {folder.empty() ? std::string(PLUMVANE_DEFAULT_CONTENT_DIR) : folder, PLUMVANE_DEFAULT_GENERATED_DIR};
}

bool configureServices(engine::Engine& /*engine*/, const RunOptions& options, std::string* error) {
  // Both calls precede the checks below, so a false return leaves the data folder already
  // switched, but the device, bridge and settings untouched.
  engine::DataFolder::setCurrent(options.dataDir);
  engine::KeyValueStore::resetShared();

  engine::services::Settings settings;
  if (!options.servicesFile.empty() && !engine::services::loadSettings(options.servicesFile, &settings, error)) return false;
  // The run option wins over the settings file: if the file names a.json and the option b.json,
  // b.json is used.
  if (!options.remoteConfigFile.empty()) settings.remote_config_file = options.remoteConfigFile;

  // The device facts of the settings file reach the desktop device and the Android bridge.
  engine::device::DeviceSettings device;
  using engine::device::Reachability;
  if (settings.reachability == "none") {
    device.reachability = Reachability::NotReachable;
  } else if (settings.reachability == "carrier") {
    device.reachability = Reachability::ReachableViaCarrierDataNetwork;
  } else if (settings.reachability == "local") {
    device.reachability = Reachability::ReachableViaLocalAreaNetwork;
  } else {
    *error = "services settings: unknown reachability '" + settings.reachability + "' (none, carrier or local)";
    return false;
  }
  engine::device::setCurrent(std::make_unique<engine::device::DesktopDevice>(device));
  engine::android::BridgeSettings bridge;
  bridge.sdkInt = settings.android_api_level;
  bridge.installedPackages = settings.installed_apps;
  engine::android::setBridge(std::make_unique<engine::android::DesktopBridge>(bridge));

  // Must stay last: the move empties `settings`, which the device and the bridge read above.
  engine::services::setSettings(std::move(settings));
  return true;
}

void registerAllComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::global();
  engine::registerPlatformComponents(registry);
  Plumvane::registerFrameworkComponents(registry);
  Game::registerGameComponents(registry);
}

void installSystems(engine::Engine& engine, const RunOptions& options) {
  engine::installPlatformSystems(engine);
  // Written at every start, false included, so an earlier session's choice does not carry over.
  Game::Scripts::Character::Player::SetInvincible(options.invincible);
}

std::unique_ptr<engine::InputSource> makeAutoplaySource(engine::Engine& engine) {
  return Game::makeGameAutoplaySource(engine);
}

void beforeFrame(engine::Engine& /*engine*/) {
  // Outside-service work finishes before the frame that may see it, so a headless run sees
  // every completion in the same frame each time.
  engine::services::Executor::global().waitIdle();
}

GameOutcome currentOutcome(engine::Engine& engine) {
  Game::LevelOutcome level = Game::currentOutcome(engine);
  GameOutcome out;
  out.decided = level.decided;
  out.name = Game::outcomeName(level.kind);
  out.playerHp = level.playerHp;
  return out;
}

// The `Game::` qualifier matters: without it the function would call itself.
int finishedGames(engine::Engine& engine) { return Game::finishedGames(engine); }

const std::string& levelLayoutError() { return Game::Scripts::Level::LevelLayout::LastFailure(); }
// Without this at start, an old failure could end a new run as "level-error".
void clearLevelLayoutError() { Game::Scripts::Level::LevelLayout::ClearLastFailure(); }

void shutdownServices(engine::Engine& /*engine*/) {
  engine::services::Executor::global().waitIdle();
}

}  // namespace app
