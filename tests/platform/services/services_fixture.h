// A small engine for the outside services' tests: a fresh data folder, the services settings
// injected, fresh local services, the trace and the log captured, frames of 1/60 s with the
// services' worker threads waited for before each frame, as the headless runner does.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/android/bridge.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/log/log.h"
#include "platform/services/executor.h"
#include "platform/services/local_services.h"
#include "platform/services/settings.h"
#include "platform/storage/data_folder.h"
#include "platform/tween/tweens.h"
#include "tests/platform/storage/temp_folder.h"

namespace services_test {

class ServicesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp.path().empty());
    engine::services::Executor::global().waitIdle();
    engine::services::resetLocalServices();
    engine::services::setSettings({});
    engine::DataFolder::setCurrent(temp.path() + "/data");
    (void)engine::android::setBridge(nullptr);
    (void)engine::device::setCurrent(nullptr);
    engine::log::setStderrEnabled(false);
    previousCapture = engine::log::setCapture([this](engine::LogLevel level, const std::string& text) {
      logs.emplace_back(level, text);
    });
    eng = std::make_unique<engine::Engine>();
    engine::installTweens(*eng);
    eng->trace().setListener([this](const std::string& line) {
      rawTrace.push_back(line);
      trace.push_back(nlohmann::json::parse(line));
    });
  }

  void TearDown() override {
    engine::services::Executor::global().waitIdle();
    eng.reset();
    engine::services::resetLocalServices();
    engine::services::setSettings({});
    (void)engine::android::setBridge(nullptr);
    (void)engine::device::setCurrent(nullptr);
    engine::DataFolder::setCurrent("");
    engine::log::setCapture(previousCapture);
    engine::log::setStderrEnabled(true);
  }

  void settings(const std::string& json) {
    engine::services::Settings s;
    std::string error;
    ASSERT_TRUE(engine::services::parseSettings(json, "test settings", &s, &error)) << error;
    engine::services::setSettings(std::move(s));
  }
  void offline() {
    (void)engine::device::setCurrent(std::make_unique<engine::device::DesktopDevice>(
        engine::device::DeviceSettings{engine::device::Reachability::NotReachable}));
  }

  void frames(int count, double seconds = 1.0 / 60.0) {
    for (int i = 0; i < count; ++i) {
      engine::services::Executor::global().waitIdle();
      eng->frame(seconds);
    }
  }
  // Frames until the real time has advanced by at least `seconds`.
  void advance(double seconds, double step = 1.0 / 60.0) {
    double end = eng->time().realtimeSinceStartup + seconds - 1e-9;
    while (eng->time().realtimeSinceStartup < end) frames(1, step);
  }
  double now() const { return eng->time().realtimeSinceStartup; }

  // The trace lines of one kind from one service.
  std::vector<nlohmann::json> lines(const std::string& ev, const std::string& svc) const {
    std::vector<nlohmann::json> out;
    for (const auto& line : trace)
      if (line["ev"] == ev && line.value("svc", "") == svc) out.push_back(line);
    return out;
  }
  std::vector<std::string> functions(const std::string& ev, const std::string& svc) const {
    std::vector<std::string> out;
    for (const auto& line : lines(ev, svc)) out.push_back(line["fn"].get<std::string>());
    return out;
  }
  // The JSON lines of a file in the data folder; none when it does not exist.
  std::vector<nlohmann::json> records(const std::string& file) const {
    std::vector<nlohmann::json> out;
    std::ifstream in(temp.path() + "/data/" + file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  std::vector<std::string> logsAt(engine::LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& [l, text] : logs)
      if (l == level) out.push_back(text);
    return out;
  }

  testing_storage::TempFolder temp;
  std::unique_ptr<engine::Engine> eng;
  std::vector<nlohmann::json> trace;  // parsed (keys sorted)
  std::vector<std::string> rawTrace;  // as written, for the order of fields
  std::vector<std::pair<engine::LogLevel, std::string>> logs;

 private:
  engine::log::Capture previousCapture;
};

}  // namespace services_test
