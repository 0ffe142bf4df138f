// The Gameplay scene from content, run inside the test's process the way the program runs it:
// the framework's components registered beside the game's, the framework's run state cleared
// before and after, outside-service work finished before every frame, and a data folder of the
// test's own (the profile's save file and the services' records land there).
//
// The scene's root carries the `Gameplay` scene object, whose creation reaches the scene
// manager; with no boot scene the manager is made on that first use and takes the root over,
// so object paths start with the manager's. `path("Player")` gives an object's path below the
// root, whatever it has been moved under.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/new_run.h"
#include "framework/register.h"
#include "framework/scenes/gameplay.h"
#include "platform/android/desktop_bridge.h"
#include "platform/content/content_files.h"
#include "platform/core/registry.h"
#include "platform/services/executor.h"
#include "platform/services/settings.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/key_value_store.h"
#include "tests/game/support/game_world.h"
#include "tests/platform/storage/temp_folder.h"

namespace e2e {

// Made before the engine and gone after it: a new run for the framework's process-wide state.
class FrameworkRun {
 public:
  FrameworkRun() {
    engine::services::Executor::global().waitIdle();
    Plumvane::ResetFrameworkForNewRun();
    engine::services::setSettings({});
    engine::DataFolder::setCurrent(folder_.path() + "/data");
    engine::KeyValueStore::resetShared();
    Plumvane::registerFrameworkComponents(engine::ComponentRegistry::global());
    auto made = std::make_unique<engine::android::DesktopBridge>();
    bridge_ = made.get();
    previousBridge_ = engine::android::setBridge(std::move(made));
  }
  ~FrameworkRun() {
    engine::services::Executor::global().waitIdle();
    Plumvane::ResetFrameworkForNewRun();
    engine::services::setSettings({});
    engine::DataFolder::setCurrent("");
    engine::KeyValueStore::resetShared();
    engine::android::setBridge(std::move(previousBridge_));
  }
  FrameworkRun(const FrameworkRun&) = delete;
  FrameworkRun& operator=(const FrameworkRun&) = delete;

  std::string dataFolder() const { return folder_.path() + "/data"; }
  // The Android bridge of the run: what a device would have vibrated and toasted.
  engine::android::DesktopBridge& bridge() { return *bridge_; }

 private:
  testing_storage::TempFolder folder_;
  engine::android::DesktopBridge* bridge_ = nullptr;
  std::unique_ptr<engine::android::Bridge> previousBridge_;
};

class LevelWorld {
 public:
  // Loads the scene at once, or (false) when the test calls load(), after setting things up.
  explicit LevelWorld(bool loadNow = true) {
    // The generated sounds are content too, as in the program.
    // append rather than +: gcc 12's release build reads the temporaries' moves as out of bounds.
    engine::content::setRoots({std::string(PLUMVANE_SOURCE_DIR).append("/content"),
                               std::string(PLUMVANE_BINARY_DIR).append("/content-generated"),
                               std::string(PLUMVANE_SOURCE_DIR).append("/tests/e2e/data")});
    if (loadNow) load();
  }
  void load() {
    std::string error;
    EXPECT_TRUE(w.loadContent("Gameplay", &error)) << error;
  }

  // Steps like the headless runner: outside-service work first, then the frame.
  void frame() {
    engine::services::Executor::global().waitIdle();
    w.frame();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  template <class Done>
  bool runUntil(Done done, int limit) {
    for (int i = 0; i < limit; ++i) {
      frame();
      if (done()) return true;
    }
    return false;
  }

  // The path of an object below the level's root ("Player", "Track/Arena/Boss").
  std::string path(const std::string& below) const {
    Plumvane::Gameplay* root = Plumvane::Gameplay::Instance();
    return root ? root->object().path() + "/" + below : below;
  }

  FrameworkRun run;  // first: made before the engine, gone after it
  gametest::GameWorld w;
};

}  // namespace e2e
