// The device utilities: connecting to the plugin, the four vibration strengths by API level
// and setting, the touch queries, the app lookup and the small helpers.
#include "framework/device/utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/preference.h"
#include "platform/android/desktop_bridge.h"
#include "platform/device/device.h"
#include "platform/physics/collider.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/framework/data/data_fixture.h"

namespace {

namespace android = engine::android;
using Plumvane::Preference;
using Plumvane::Utils;

// Gives each test a desktop bridge and a desktop device whose records can be read back. Utils
// connects to whichever bridge is installed when it is created, so a test that needs other
// settings calls useBridge before its first Utils::Instance().
class UtilsTest : public data_test::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    useBridge({});
    previousDevice = engine::device::setCurrent(std::make_unique<engine::device::DesktopDevice>());
  }
  void TearDown() override {
    DataFixture::TearDown();  // the engine (and Utils with it) goes before the bridge
    android::setBridge(nullptr);
    engine::device::setCurrent(std::move(previousDevice));
  }
  // Ownership passes to the bridge registry, and the raw pointer is kept only for inspection. Each
  // call replaces the former bridge, so references from an earlier call must not be used
  // afterwards. A test that calls android::setBridge directly does not update this pointer and
  // must not read it from then on.
  android::DesktopBridge& useBridge(android::BridgeSettings settings) {
    auto made = std::make_unique<android::DesktopBridge>(std::move(settings));
    android::DesktopBridge& ref = *made;
    android::setBridge(std::move(made));
    bridge = &ref;
    return ref;
  }
  // The cast holds only while the DesktopDevice installed in SetUp is current. The count keeps
  // growing over a test, so callers take it before and after and compare the difference.
  int defaultVibrations() const {
    return static_cast<engine::device::DesktopDevice&>(engine::device::current()).vibrationCount();
  }
  std::vector<std::pair<long long, int>> pluginVibrations() const {
    std::vector<std::pair<long long, int>> out;
    for (const auto& v : bridge->vibrations()) out.emplace_back(v.milliseconds, v.amplitude);
    return out;
  }
  // Only queues the event on the engine's input; the tests run a frame before they ask the touch
  // queries about it.
  void finger(int id, engine::TouchPhase phase, engine::Vec2 at) {
    engine::InputEvent e;
    e.kind = engine::InputEvent::Kind::Touch;
    e.fingerId = id;
    e.phase = phase;
    e.position = at;
    eng->input().inject(e);
  }
  static android::BridgeSettings atApiLevel(int sdk, bool pluginPresent = true) {
    android::BridgeSettings s;
    s.sdkInt = sdk;
    s.utilsPluginPresent = pluginPresent;
    return s;
  }
  int bridgeCalls() const { return static_cast<int>(traceOf("call").size()); }

  android::DesktopBridge* bridge = nullptr;

 private:
  std::unique_ptr<engine::device::Device> previousDevice;
};

TEST_F(UtilsTest, CreationConnectsToThePluginAndReleasesEveryClassHandle) {
  Utils* utils = Utils::Instance();
  ASSERT_NE(utils, nullptr);
  EXPECT_TRUE(utils->VibrationCustomizable());  // the desktop's default API level is 30
  std::vector<std::string> fns;
  // The trace may hold calls to other services too, so only the lines of the android service are
  // kept, in call order.
  for (const auto& line : traceOf("call"))
    if (line["svc"] == "android") fns.push_back(line["fn"].get<std::string>());
  // Each class handle is released before the next class is opened. The order also matters: the
  // activity comes first, then the plugin instance, and the API level last.
  const std::vector<std::string> expected = {
      "openClass", std::string(android::kPlayerClass) + ".currentActivity", "release",
      "openClass", std::string(android::kUtilsPluginClass) + ".createInstance", "release",
      "openClass", "android.os.Build$VERSION.SDK_INT", "release"};
  EXPECT_EQ(fns, expected);
  EXPECT_EQ(bridge->liveHandles(), 2u) << "only the activity and the plugin instance stay";
  EXPECT_TRUE(logsAt(engine::LogLevel::Error).empty());
}

// Each strength by API level: the plugin's pair, the device's default vibration, or nothing.
TEST_F(UtilsTest, VibrationStrengthsFollowTheApiLevel) {
  struct Case {
    int sdk;
    void (Utils::*call)();
    std::vector<std::pair<long long, int>> plugin;
    int defaults;
  };
  // API level 26 is the boundary. From there on each strength sends its own pair of milliseconds
  // and amplitude to the plugin; at 25 and below only Heavy does something, which is one default
  // vibration of the device.
  const Case cases[] = {
      {26, &Utils::VibrateFlash, {{6, 20}}, 0},   {26, &Utils::VibrateLight, {{20, 40}}, 0},
      {26, &Utils::VibrateMedium, {{40, 100}}, 0}, {26, &Utils::VibrateHeavy, {{80, 255}}, 0},
      {33, &Utils::VibrateLight, {{20, 40}}, 0},   {25, &Utils::VibrateFlash, {}, 0},
      {25, &Utils::VibrateLight, {}, 0},          {25, &Utils::VibrateMedium, {}, 0},
      {25, &Utils::VibrateHeavy, {}, 1},          {19, &Utils::VibrateHeavy, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("API level " + std::to_string(c.sdk));
    // Utils reads the API level once, when it is created, so each case needs a fresh engine and
    // then its own bridge before Instance() is called. The old Utils is gone by the time its
    // bridge is replaced.
    restart();
    useBridge(atApiLevel(c.sdk));
    const int before = defaultVibrations();
    Utils* utils = Utils::Instance();
    ASSERT_NE(utils, nullptr);
    EXPECT_EQ(utils->VibrationCustomizable(), c.sdk >= 26);
    (utils->*c.call)();
    EXPECT_EQ(pluginVibrations(), c.plugin);
    EXPECT_EQ(defaultVibrations() - before, c.defaults);
  }
  // The cast produces a level without a pattern of its own, and the result is zero milliseconds at
  // zero amplitude.
  EXPECT_EQ(Utils::PatternOf(static_cast<Utils::VibrationLevel>(4)), (Utils::VibrationPattern{0, 0}));
}

TEST_F(UtilsTest, WithVibrationOffNothingVibratesButATriggerStillDoes) {
  // The two levels cover both routes: at 25 Heavy would use the device's default vibration, at 30
  // all four strengths would go to the plugin.
  for (int sdk : {25, 30}) {
    SCOPED_TRACE(sdk);
    restart();
    useBridge(atApiLevel(sdk));
    Preference::Instance()->VibrationOn(false);
    Utils* utils = Utils::Instance();
    const int before = defaultVibrations();
    utils->VibrateFlash();
    utils->VibrateLight();
    utils->VibrateMedium();
    utils->VibrateHeavy();
    EXPECT_TRUE(bridge->vibrations().empty());
    EXPECT_EQ(defaultVibrations(), before);

    engine::Object& other = eng->createObject("Other");
    // The trigger goes to the default vibration directly. It asks neither the setting nor the API
    // level, so the count rises by one at 25 and at 30 alike.
    utils->onTriggerEnter(other.add<engine::BoxCollider>());
    EXPECT_EQ(defaultVibrations(), before + 1);
  }
}

TEST_F(UtilsTest, WithoutThePluginCreationEndsWithTheErrorAndHeavyFallsBack) {
  useBridge(atApiLevel(30, false));
  Utils* utils = Utils::Instance();
  ASSERT_NE(utils, nullptr);
  const std::vector<std::string> errors = logsAt(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(android::kUtilsPluginClass), std::string::npos) << errors[0];
  // The bridge does report API level 30, which would allow custom vibration, so false here means
  // that creation stopped at the plugin and never came to read the level.
  EXPECT_FALSE(utils->VibrationCustomizable()) << "the API level step must not have run";
  bool readApiLevel = false;
  for (const auto& line : traceOf("call")) readApiLevel |= line["fn"] == "android.os.Build$VERSION.SDK_INT";
  EXPECT_FALSE(readApiLevel);
  EXPECT_EQ(bridge->liveHandles(), 1u) << "the failed class handle is released; the activity stays";

  const int before = defaultVibrations();
  utils->VibrateLight();
  utils->VibrateHeavy();
  EXPECT_TRUE(bridge->vibrations().empty());
  // Light adds nothing and Heavy adds one, the same result as on a device below API level 26.
  EXPECT_EQ(defaultVibrations(), before + 1);
}

TEST_F(UtilsTest, IsAppInstalledNeedsALaunchableActivity) {
  android::BridgeSettings settings;
  // The service package is installed but has no launcher entry, which separates "installed" from
  // "can be launched": only the latter counts as true.
  settings.installedPackages = {"com.example.chat", "com.example.service"};
  settings.packagesWithoutLauncher = {"com.example.service"};
  useBridge(settings);
  const int callsBefore = bridgeCalls();
  EXPECT_FALSE(Utils::IsAppInstalled(""));
  EXPECT_EQ(bridgeCalls(), callsBefore) << "the empty name must not reach the bridge";

  EXPECT_TRUE(Utils::IsAppInstalled("com.example.chat"));
  EXPECT_TRUE(Utils::IsAppInstalled("org.plumvane.runner"));  // this app itself
  EXPECT_FALSE(Utils::IsAppInstalled("com.example.service"));
  EXPECT_FALSE(Utils::IsAppInstalled("com.example.absent"));
  // This test never creates a Utils instance, so not even the activity handle is kept and the
  // count must return to zero.
  EXPECT_EQ(bridge->liveHandles(), 0u) << "every handle taken for the lookups is given back";
}

// A bridge whose package manager fails in one chosen call, as a broken device would.
class FailingPackagesBridge final : public android::Bridge {
 public:
  // The name given here is compared with the member of each request, be it a method or a field
  // such as currentActivity. Every other request succeeds, so the lookup gets exactly as far as
  // the chosen step.
  explicit FailingPackagesBridge(std::string failing) : failing_(std::move(failing)) {}

 protected:
  // Opening a class succeeds with a dummy handle, so failures can only come from doInvoke.
  // Releases have nothing to free.
  android::BridgeResult<android::ClassHandle> doOpenClass(const std::string&) override { return {{1}, "", ""}; }
  void doRelease(android::ClassHandle) override {}
  void doRelease(android::ObjectHandle) override {}
  android::BridgeResult<android::BridgeValue> doInvoke(const Request& r) override {
    if (r.member == failing_) return {{}, r.member + " failed", "java.lang.SecurityException"};
    return {android::BridgeValue(android::ObjectHandle{7}), "", ""};
  }
  std::string className(android::ClassHandle) const override { return "Class"; }
  std::string className(android::ObjectHandle) const override { return "Object"; }

 private:
  std::string failing_;
};

// A failing launch intent lookup is taken as "not installed". Failures while fetching the activity
// or the package manager say nothing about the package, so they are thrown instead of being turned
// into false.
TEST_F(UtilsTest, ALaunchIntentErrorIsFalseButEarlierErrorsReachTheCaller) {
  android::setBridge(std::make_unique<FailingPackagesBridge>("getLaunchIntentForPackage"));
  EXPECT_FALSE(Utils::IsAppInstalled("com.example.chat"));
  android::setBridge(std::make_unique<FailingPackagesBridge>("getPackageManager"));
  EXPECT_THROW(Utils::IsAppInstalled("com.example.chat"), std::runtime_error);
  android::setBridge(std::make_unique<FailingPackagesBridge>("currentActivity"));
  EXPECT_THROW(Utils::IsAppInstalled("com.example.chat"), std::runtime_error);
}

TEST_F(UtilsTest, TouchQueriesLookAtTheFirstTouchAndIgnoreTheUserInterface) {
  EXPECT_FALSE(Utils::NonUIHold());
  EXPECT_FALSE(Utils::NonUITapped());
  EXPECT_FALSE(Utils::TouchReleased());

  // A button in the middle of the screen.
  eng->createObject("EventSystem").add<engine::ui::EventSystem>();
  engine::Object& canvas = eng->createObject("Canvas");
  canvas.add<engine::ui::Canvas>();
  engine::Object& button = eng->createObject("Button", canvas.transform());
  // The button stays inactive while its parts are added, so it comes alive with its anchors, size
  // and image already in place.
  button.setActive(false);
  auto& rect = button.add<engine::ui::RectTransform>();
  rect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.setSizeDelta({200, 100});
  button.add<engine::ui::Image>();
  button.setActive(true);
  const engine::Vec2 onButton{540, 960}, open{100, 100};

  struct Step {
    const char* what;
    engine::TouchPhase phase;
    engine::Vec2 at;
    bool hold, tapped, released;
  };
  // Hold and tap are refused over the button, but a release counts wherever the finger is lifted.
  const Step overButton[] = {
      {"began over the button", engine::TouchPhase::Began, onButton, false, false, false},
      {"held over the button", engine::TouchPhase::Stationary, onButton, false, false, false},
      {"lifted", engine::TouchPhase::Ended, onButton, false, false, true},
  };
  // A tap lasts for the frame in which the touch began, while a hold goes on through movement. A
  // cancelled touch counts as released, just like an ended one.
  const Step inTheOpen[] = {
      {"began in the open", engine::TouchPhase::Began, open, true, true, false},
      {"moved", engine::TouchPhase::Moved, {120, 100}, true, false, false},
      {"cancelled", engine::TouchPhase::Canceled, {120, 100}, false, false, true},
  };
  // The arrays decay to pointers here and lose their length, so both tables must keep exactly
  // three rows to match the inner loop.
  for (const auto* steps : {overButton, inTheOpen}) {
    for (int i = 0; i < 3; ++i) {
      const Step& s = steps[i];
      SCOPED_TRACE(s.what);
      finger(3, s.phase, s.at);
      frames(1);
      EXPECT_EQ(Utils::NonUIHold(), s.hold);
      EXPECT_EQ(Utils::NonUITapped(), s.tapped);
      EXPECT_EQ(Utils::TouchReleased(), s.released);
      EXPECT_EQ(Utils::TouchPosition(), s.at);
    }
    frames(1);  // the ended touch is gone
    EXPECT_FALSE(Utils::TouchReleased());
  }

  // Only the first touch counts: a second finger in the open does not make a hold.
  finger(0, engine::TouchPhase::Began, onButton);
  finger(1, engine::TouchPhase::Began, open);
  frames(1);
  ASSERT_EQ(eng->input().touchCount(), 2);
  EXPECT_FALSE(Utils::NonUIHold());
  EXPECT_FALSE(Utils::NonUITapped());
}

TEST_F(UtilsTest, ColorFromUintIgnoresTheTopByte) {
  // Three different top bytes must give the same opaque colour. The rest is read as red, green,
  // blue: FF gives 1, 80 is 128 and gives 128/255, 00 gives 0.
  for (std::uint32_t hex : {0x00FF8000u, 0xFFFF8000u, 0x12FF8000u}) {
    const engine::Color c = Utils::ColorFromUint(hex);
    EXPECT_EQ(c, (engine::Color{1.f, 128.f / 255.f, 0.f, 1.f})) << std::hex << hex;
  }
  EXPECT_EQ(Utils::ColorFromUint(0x0000FF), (engine::Color{0.f, 0.f, 1.f, 1.f}));
  EXPECT_EQ(Utils::ColorFromUint(0x102030), (engine::Color{16.f / 255.f, 32.f / 255.f, 48.f / 255.f, 1.f}));
}

TEST_F(UtilsTest, LandDistanceIgnoresHeight) {
  // The differences are 3 and 4 on the ground, so the distance is 5; counting the height
  // difference of 7 would give about 8.6.
  EXPECT_FLOAT_EQ(Utils::LandDistance({0, 5, 0}, {3, -2, 4}), 5.f);
  EXPECT_FLOAT_EQ(Utils::LandDistance({1, 0, 1}, {1, 100, 1}), 0.f);
  EXPECT_FLOAT_EQ(Utils::LandDistance({-1, 0, 0}, {2, 0, 0}), 3.f);
}

TEST_F(UtilsTest, RandomCurveValueSamplesTheWholeSpanOfKeys) {
  // With a single key the span has zero length, so each draw gives that key's value, 7.5.
  engine::animation::AnimationCurve single({{2.f, 7.5f, 0.f, 0.f}});
  EXPECT_EQ(Utils::RandomCurveValue(single), 7.5f);

  // value = time on [1, 3]: samples are the sampled times themselves.
  const auto line = engine::animation::AnimationCurve::linear(1.f, 1.f, 3.f, 3.f);
  float low = 10.f, high = -10.f;
  eng->setSeed(42);
  std::vector<float> first;
  for (int i = 0; i < 2000; ++i) {
    const float v = Utils::RandomCurveValue(line);
    ASSERT_GE(v, 1.f);
    ASSERT_LE(v, 3.f);
    low = std::min(low, v);
    high = std::max(high, v);
    if (i < 5) first.push_back(v);
  }
  // About ten of the 2000 draws should fall within 0.01 of each end of the two-unit span, so a
  // sampler that covers only part of it is caught. The fixed seed keeps the outcome the same on
  // each run.
  EXPECT_LT(low, 1.01f);
  EXPECT_GT(high, 2.99f);
  // Setting the same seed again must replay the first five samples exactly, which fails if the
  // draw uses another random source.
  eng->setSeed(42);
  for (float v : first) EXPECT_EQ(Utils::RandomCurveValue(line), v) << "drawn from the engine's seeded numbers";
}

TEST_F(UtilsTest, SetLayerRecursivelyReachesInactiveDescendants) {
  engine::Object& root = eng->createObject("Root");
  engine::Object& child = eng->createObject("Child", root.transform());
  engine::Object& hidden = eng->createObject("Hidden", child.transform());
  hidden.setActive(false);
  engine::Object& grandchild = eng->createObject("Grandchild", hidden.transform());
  engine::Object& outside = eng->createObject("Outside");
  // Starting at the child shows that the change runs downwards only. The grandchild sits below an
  // inactive object, so a walk that skipped inactive children would miss both.
  Utils::SetLayerRecursively(child, 9);
  EXPECT_EQ(root.layer(), 0);
  EXPECT_EQ(child.layer(), 9);
  EXPECT_EQ(hidden.layer(), 9);
  EXPECT_EQ(grandchild.layer(), 9);
  EXPECT_EQ(outside.layer(), 0);
}

}  // namespace
