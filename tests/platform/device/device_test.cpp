// Device facts and haptics on the traced desktop device.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/device/device.h"

using namespace engine;
using namespace engine::device;

namespace {

// Installs a fresh DesktopDevice for each test and parses every trace line into calls. Members are
// destroyed in reverse order, so calls outlives the engine whose listener writes to it.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device that was current is kept and put back in TearDown, because the current device is
    // shared state that would otherwise leak into later tests.
    previous = setCurrent(std::make_unique<DesktopDevice>());
    engine.trace().setListener([this](const std::string& l) { calls.push_back(nlohmann::ordered_json::parse(l)); });
  }
  void TearDown() override { setCurrent(std::move(previous)); }
  // The reference cast throws std::bad_cast if some other kind of device is installed.
  DesktopDevice& desktop() { return dynamic_cast<DesktopDevice&>(current()); }

  std::vector<nlohmann::ordered_json> calls;
  std::unique_ptr<Device> previous;
  Engine engine;
};

TEST_F(DeviceTest, EveryCallIsTracedWithItsArgumentsAndResult) {
  // Running one frame first gives the trace lines a known stamp: frame 1, and 1/60 s written as
  // 0.016667.
  engine.frame(1.0 / 60.0);
  vibrate();
  setTargetFrameRate(60);
  desktop().setSettings({Reachability::ReachableViaCarrierDataNetwork});
  EXPECT_EQ(internetReachability(), Reachability::ReachableViaCarrierDataNetwork);

  // Four calls were made but three are traced: setSettings configures the desktop device and
  // leaves no line.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].dump(), R"({"f":1,"t":0.016667,"ev":"call","svc":"device","fn":"vibrate","args":[]})");
  EXPECT_EQ(calls[1].dump(), R"({"f":1,"t":0.016667,"ev":"call","svc":"device","fn":"setTargetFrameRate","args":[60]})");
  EXPECT_EQ(calls[2].dump(),
            R"({"f":1,"t":0.016667,"ev":"call","svc":"device","fn":"internetReachability","args":[],)"
            R"("result":"ReachableViaCarrierDataNetwork"})");
  EXPECT_EQ(desktop().vibrationCount(), 1);
}

TEST_F(DeviceTest, TheTargetFrameRateReachesTheEnginesClock) {
  EXPECT_EQ(engine.time().targetFrameRate, -1);
  setTargetFrameRate(60);
  // The value must arrive in two places, the engine's time, where -1 stood before, and the
  // device's own record.
  EXPECT_EQ(engine.time().targetFrameRate, 60);
  EXPECT_EQ(desktop().targetFrameRate(), 60);
}

TEST_F(DeviceTest, ReachabilityComesFromTheSettingsAndItsNamesReadBack) {
  for (Reachability r : {Reachability::NotReachable, Reachability::ReachableViaCarrierDataNetwork,
                         Reachability::ReachableViaLocalAreaNetwork}) {
    desktop().setSettings({r});
    EXPECT_EQ(internetReachability(), r);
    Reachability parsed{};
    ASSERT_TRUE(parseReachability(reachabilityName(r), &parsed));
    EXPECT_EQ(parsed, r);
  }
  Reachability unchanged = Reachability::NotReachable;
  EXPECT_FALSE(parseReachability("Wifi", &unchanged));
  // A name that does not parse returns false and leaves the output as it was.
  EXPECT_EQ(unchanged, Reachability::NotReachable);
}

TEST_F(DeviceTest, AnotherDeviceCanBeInstalledAndNoneRestoresTheDesktop) {
  struct Counting : Device {
    int buzz = 0;
    void vibrate() override { ++buzz; }
    Reachability internetReachability() override { return Reachability::NotReachable; }
    void setTargetFrameRate(int) override {}
  };
  auto mine = std::make_unique<Counting>();
  // Ownership moves into setCurrent on the next line, so a plain pointer is kept to read the
  // counter.
  Counting* raw = mine.get();
  setCurrent(std::move(mine));
  vibrate();
  EXPECT_EQ(raw->buzz, 1);
  EXPECT_TRUE(calls.empty());  // tracing is the desktop device's
  // Passing null installs a desktop device and returns the one it replaces. back now owns the
  // counting device, so raw is still valid for the comparison.
  std::unique_ptr<Device> back = setCurrent(nullptr);
  EXPECT_EQ(back.get(), raw);
  EXPECT_NE(dynamic_cast<DesktopDevice*>(&current()), nullptr);
}

}  // namespace
