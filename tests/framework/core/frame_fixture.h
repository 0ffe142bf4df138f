// A small engine for the application frame's tests: scenes built in code, frames of 1/60 s (or
// any length), the trace and the log captured, the framework's run state cleared around each
// test, outside-service work waited for before every frame as the headless runner does, and a
// data folder of the test's own, so the services' records never reach the user's folder.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/core/new_run.h"
#include "framework/register.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/log/log.h"
#include "platform/services/executor.h"
#include "platform/services/settings.h"
#include "platform/storage/data_folder.h"
#include "platform/tween/tweens.h"
#include "platform/ui/register_ui.h"
#include "tests/platform/storage/temp_folder.h"

namespace frame_test {

class FrameFixture : public ::testing::Test {
 protected:
  using SceneContent = std::function<void(engine::Engine&, engine::SceneHandle)>;

  void SetUp() override {
    engine::services::Executor::global().waitIdle();
    Plumvane::ResetFrameworkForNewRun();
    engine::services::setSettings({});
    trace.clear();
    logs.clear();
    contents.clear();
    dataFolder = std::make_unique<testing_storage::TempFolder>();
    engine::DataFolder::setCurrent(dataFolder->path() + "/data");
    engine::log::setStderrEnabled(false);
    previousCapture = engine::log::setCapture([this](engine::LogLevel level, const std::string& text) {
      logs.emplace_back(level, text);
    });
    engine::registerUiComponents(engine::ComponentRegistry::global());
    Plumvane::registerFrameworkComponents(engine::ComponentRegistry::global());
    eng = std::make_unique<engine::Engine>();
    engine::installTweens(*eng);
    eng->trace().setListener([this](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
    eng->setSceneBuilder([this](engine::Engine& e, const std::string& file, engine::SceneHandle into, std::string* error) {
      auto it = contents.find(file);
      if (it == contents.end()) {
        *error = "no test content '" + file + "'";
        return false;
      }
      it->second(e, into);
      return true;
    });
  }

  void TearDown() override {
    engine::services::Executor::global().waitIdle();
    eng.reset();
    Plumvane::ResetFrameworkForNewRun();
    engine::services::setSettings({});
    engine::log::setCapture(previousCapture);
    engine::log::setStderrEnabled(true);
    engine::DataFolder::setCurrent("");
    dataFolder.reset();
  }

  // An engine scene of that name whose objects `content` builds.
  void defineScene(const std::string& name, SceneContent content) {
    eng->catalogue().add(name, "code:" + name);
    contents["code:" + name] = std::move(content);
  }
  void loadNow(const std::string& name) {
    std::string error;
    ASSERT_TRUE(eng->loadSceneNow(name, &error)) << error;
  }

  void frames(int count, double seconds = 1.0 / 60.0) {
    for (int i = 0; i < count; ++i) {
      engine::services::Executor::global().waitIdle();
      eng->frame(seconds);
    }
  }
  // Frames until the game time has advanced by at least `seconds`.
  void advance(double seconds, double step = 1.0 / 60.0) {
    double end = eng->time().time + seconds - 1e-9;
    while (eng->time().time < end) frames(1, step);
  }

  std::vector<nlohmann::json> traceOf(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& line : trace)
      if (line["ev"] == kind) out.push_back(line);
    return out;
  }
  // "start OpenScene Gameplay @3"-style summaries of the action lines, in order.
  std::vector<std::string> actions() const {
    std::vector<std::string> out;
    for (const auto& line : traceOf("action")) {
      std::string scene = line["scene"].is_null() ? "-" : line["scene"].get<std::string>();
      out.push_back(line["phase"].get<std::string>() + " " + line["type"].get<std::string>() + " " + scene + " @" +
                    std::to_string(line["f"].get<int>()));
    }
    return out;
  }
  int sceneOps(const std::string& op, const std::string& scene) const {
    int n = 0;
    for (const auto& line : traceOf("scene")) n += (line["op"] == op && line["scene"] == scene) ? 1 : 0;
    return n;
  }
  std::vector<std::string> logsAt(engine::LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& [l, text] : logs)
      if (l == level) out.push_back(text);
    return out;
  }

  std::unique_ptr<engine::Engine> eng;
  std::vector<nlohmann::json> trace;
  std::vector<std::pair<engine::LogLevel, std::string>> logs;

 private:
  std::map<std::string, SceneContent> contents;
  engine::log::Capture previousCapture;
  std::unique_ptr<testing_storage::TempFolder> dataFolder;
};

}  // namespace frame_test
