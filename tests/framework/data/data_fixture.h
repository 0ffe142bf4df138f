// The player-data and device-service tests' small engine: the application frame's fixture
// plus a fresh data folder per test, the shared key-value store reading that folder, the
// save pass phrase installed as the game's setting, a local clock that the test sets, and
// restart() to begin a new run of the application on the same folder.
#pragma once

#include <string>

#include "framework/core/new_run.h"
#include "framework/data/game_settings.h"
#include "framework/data/local_time.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/text_file.h"
#include "platform/storage/text_file_internal.h"
#include "platform/tween/tweens.h"
#include "tests/framework/core/frame_fixture.h"
#include "tests/platform/storage/temp_folder.h"

namespace data_test {

// A pass phrase of the form of the game's default, different from the shipped one.
inline constexpr const char* kPass = "Wren7531";

class DataFixture : public frame_test::FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    ASSERT_FALSE(folder.path().empty());
    engine::DataFolder::setCurrent(folder.path());
    engine::KeyValueStore::resetShared();
    Plumvane::setGameSettings({.savePassPhrase = kPass});
    previousClock = Plumvane::setLocalClock([this] { return now; });
    previousHook = engine::setAfterWriteHook([this](const std::string& path) { written.push_back(path); });
  }

  void TearDown() override {
    FrameFixture::TearDown();
    engine::setAfterWriteHook(previousHook);
    engine::detail::clearWriteFault();
    Plumvane::setLocalClock(previousClock);
    Plumvane::resetGameSettings();
    engine::KeyValueStore::resetShared();
    engine::DataFolder::setCurrent("");
  }

  // Ends this run and begins the next on the same data folder, as a restart of the app does.
  void restart() {
    engine::services::Executor::global().waitIdle();
    eng.reset();
    Plumvane::ResetFrameworkForNewRun();
    engine::KeyValueStore::resetShared();
    trace.clear();
    eng = std::make_unique<engine::Engine>();
    engine::installTweens(*eng);
    eng->trace().setListener([this](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
  }

  std::string savePath() const { return folder.file("save.dat"); }
  // Changes that reached a file at `path` (writes, renames) since the test began.
  int changesOf(const std::string& path) const {
    int n = 0;
    for (const auto& p : written) n += p == path;
    return n;
  }

  testing_storage::TempFolder folder;
  Plumvane::LocalDateTime now{2021, 3, 15, 14, 5, 9};
  std::vector<std::string> written;

 private:
  Plumvane::LocalClock previousClock;
  engine::AfterWriteHook previousHook;
};

}  // namespace data_test
