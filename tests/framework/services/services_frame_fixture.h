// The application frame with its outside services: a FrameFixture (tests/framework/core) plus a
// fresh data folder, fresh local services, the Android bridge and the device at their defaults,
// and helpers that read what reached each service from the trace.
#pragma once

#include <string>
#include <vector>

#include "framework/core/game_manager.h"
#include "platform/android/bridge.h"
#include "platform/device/device.h"
#include "platform/content/content_files.h"
#include "platform/services/local_services.h"
#include "platform/services/simulated_ad_network.h"
#include "platform/storage/data_folder.h"
#include "tests/framework/core/frame_fixture.h"
#include "tests/platform/storage/temp_folder.h"

namespace services_frame_test {

using Strings = std::vector<std::string>;

class ServicesFrameFixture : public frame_test::FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    ASSERT_FALSE(temp.path().empty());
    engine::services::resetLocalServices();
    engine::services::ads::setAdCloseMode(engine::services::ads::AdCloseMode::AfterLength);
    engine::DataFolder::setCurrent(temp.path() + "/data");
    // The game's settings (the save pass phrase) come from the content folder, whatever folder
    // the test runs in.
    engine::content::setRoots({std::string(PLUMVANE_SOURCE_DIR) + "/content"});
    (void)engine::android::setBridge(nullptr);
    (void)engine::device::setCurrent(nullptr);
    // The written lines too: the parsed ones lose the order of an object's keys.
    eng->trace().setListener([this](const std::string& line) {
      rawTrace.push_back(line);
      trace.push_back(nlohmann::json::parse(line));
    });
  }
  void TearDown() override {
    FrameFixture::TearDown();
    engine::services::resetLocalServices();
    engine::services::ads::setAdCloseMode(engine::services::ads::AdCloseMode::AfterLength);
    (void)engine::android::setBridge(nullptr);
    (void)engine::device::setCurrent(nullptr);
    engine::DataFolder::setCurrent("");
  }

  void useSettings(const std::string& json) {
    engine::services::Settings s;
    std::string error;
    ASSERT_TRUE(engine::services::parseSettings(json, "test settings", &s, &error)) << error;
    engine::services::setSettings(std::move(s));
  }
  // Serves these remote values from a file in the test's folder.
  void remoteValues(const std::string& json) {
    std::string path = temp.file("remote.json");
    testing_storage::spit(path, json);
    engine::services::Settings s = engine::services::settings();
    s.remote_config_file = path;
    engine::services::setSettings(s);
  }
  void offline() {
    (void)engine::device::setCurrent(std::make_unique<engine::device::DesktopDevice>(
        engine::device::DeviceSettings{engine::device::Reachability::NotReachable}));
  }
  static void platformReady() { Plumvane::GameManager::PlatformReady.store(true); }

  double now() const { return eng->time().realtimeSinceStartup; }
  // Frames until the real time is at least `t` seconds since start.
  void until(double t, double step = 1.0 / 60.0) {
    while (eng->time().realtimeSinceStartup < t - 1e-9) frames(1, step);
  }

  // Call lines of a service as "fn" or "fn args" (args as compact JSON, without the brackets
  // for a single text argument).
  Strings calls(const std::string& svc, bool withArgs = false) const {
    Strings out;
    for (const auto& line : traceOf("call")) {
      if (line["svc"] != svc) continue;
      std::string text = line["fn"].get<std::string>();
      if (withArgs && !line["args"].empty()) {
        const auto& a = line["args"];
        text += " " + (a.size() == 1 && a[0].is_string() ? a[0].get<std::string>() : a.dump());
      }
      out.push_back(text);
    }
    return out;
  }
  int count(const std::string& svc, const std::string& fn) const {
    int n = 0;
    for (const auto& line : traceOf("call")) n += (line["svc"] == svc && line["fn"] == fn) ? 1 : 0;
    return n;
  }
  // What reached the primary analytics service and the attribution service, in order:
  // "ad_rw_clicked place=shop", "token w5tq3m".
  Strings reported() const {
    Strings out;
    for (const auto& line : traceOf("call")) {
      if (line["svc"] == "analytics" && line["fn"] == "LogEvent") {
        std::string text = line["args"][0].get<std::string>();
        if (line["args"].size() > 1)
          for (const auto& p : line["args"][1])
            for (auto it = p.begin(); it != p.end(); ++it) text += " " + it.key() + "=" + it.value().get<std::string>();
        out.push_back(text);
      } else if (line["svc"] == "attribution" && line["fn"] == "trackEvent") {
        out.push_back("token " + line["args"][0].get<std::string>());
      }
    }
    return out;
  }
  // The design events sent, in order.
  Strings designEvents() const {
    Strings out;
    for (const auto& line : traceOf("call"))
      if (line["svc"] == "design_events" && line["fn"] == "NewDesignEvent") out.push_back(line["args"][0].get<std::string>());
    return out;
  }
  // The texts of the Android toasts made, in order.
  Strings toasts() const {
    Strings out;
    for (const auto& line : traceOf("call"))
      if (line["svc"] == "android" && line["fn"] == "android.widget.Toast.makeText") out.push_back(line["args"][1].get<std::string>());
    return out;
  }

  testing_storage::TempFolder temp;
  std::vector<std::string> rawTrace;
};

}  // namespace services_frame_test
