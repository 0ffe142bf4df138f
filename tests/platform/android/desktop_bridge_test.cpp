#include "platform/android/desktop_bridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace engine::android {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// A running engine whose trace lines are collected.
class BridgeTest : public ::testing::Test {
 protected:
  // The bridge is never handed the engine, yet its calls arrive in this engine's trace. The
  // listener is set before a test body runs, so lines[0] is the first call that the body makes.
  void SetUp() override {
    engine.trace().setListener([this](const std::string& line) { lines.push_back(line); });
  }
  // The activity as the framework gets it: through the player class, handle released.
  ObjectHandle activity() {
    // Adds three trace lines and leaves one live handle, the activity. Tests that count lines or
    // handles have to include these.
    auto cls = bridge.openClass(kPlayerClass);
    EXPECT_TRUE(cls.ok()) << cls.error;
    auto a = bridge.getStaticObject(cls.value, "currentActivity");
    bridge.release(cls.value);
    EXPECT_TRUE(a.ok()) << a.error;
    return a.value;
  }

  Engine engine;
  DesktopBridge bridge;
  std::vector<std::string> lines;
};

// The device-utilities service's start: activity, plugin, API level; each handle released.
TEST_F(BridgeTest, PluginStartAndVibrationAreAnsweredAndTraced) {
  // Set before the version is read further down; the other calls here do not depend on it.
  bridge.settings().sdkInt = 26;
  const ObjectHandle act = activity();

  auto utils = bridge.openClass(kUtilsPluginClass);
  ASSERT_TRUE(utils.ok()) << utils.error;
  auto plugin = bridge.callStaticObject(utils.value, "createInstance", {act});
  // The class handle can go as soon as the plugin exists, since the object's handle stands by
  // itself.
  bridge.release(utils.value);
  ASSERT_TRUE(plugin.ok()) << plugin.error;
  ASSERT_TRUE(plugin.value);

  auto version = bridge.openClass("android.os.Build$VERSION");
  ASSERT_TRUE(version.ok());
  auto sdk = bridge.getStaticInt(version.value, "SDK_INT");
  bridge.release(version.value);
  ASSERT_TRUE(sdk.ok()) << sdk.error;
  EXPECT_EQ(sdk.value, 26);

  // The method's parameters are a long and an int, so these argument types match exactly. The next
  // call passes two ints, and the first of them has to be widened.
  EXPECT_TRUE(bridge.call(plugin.value, "Vibrate", {std::int64_t{20}, std::int32_t{40}}).ok());
  EXPECT_TRUE(bridge.call(plugin.value, "Vibrate", {std::int32_t{80}, std::int32_t{255}}).ok()) << "an int widens to long";
  ASSERT_EQ(bridge.vibrations().size(), 2u);
  EXPECT_EQ(bridge.vibrations()[0].milliseconds, 20);
  EXPECT_EQ(bridge.vibrations()[0].amplitude, 40);
  EXPECT_EQ(bridge.vibrations()[1].milliseconds, 80);

  // The whole trace is compared in order, so any extra, missing or moved call fails. Frame and
  // time stay 0 because no frame was stepped. An object argument is written as its class name, not
  // as its handle number, which keeps the lines stable.
  EXPECT_THAT(lines,
              ElementsAre(
                  R"({"f":0,"t":0.0,"ev":"call","svc":"android","fn":"openClass","args":["org.plumvane.engine.PlayerActivity"]})",
                  R"({"f":0,"t":0.0,"ev":"call","svc":"android","fn":"org.plumvane.engine.PlayerActivity.currentActivity","args":[]})",
                  R"({"f":0,"t":0.0,"ev":"call","svc":"android","fn":"release","args":["org.plumvane.engine.PlayerActivity"]})",
                  R"({"f":0,"t":0.0,"ev":"call","svc":"android","fn":"openClass","args":["com.kelvrin.utilslibrary.Utils"]})",
                  R"({"f":0,"t":0.0,"ev":"call","svc":"android","fn":"com.kelvrin.utilslibrary.Utils.createInstance","args":[{"object":"org.plumvane.engine.PlayerActivity"}]})",
                  R"({"f":0,"t":0.0,"ev":"call","svc":"android","fn":"release","args":["com.kelvrin.utilslibrary.Utils"]})",
                  R"({"f":0,"t":0.0,"ev":"call","svc":"android","fn":"openClass","args":["android.os.Build$VERSION"]})",
                  R"({"f":0,"t":0.0,"ev":"call","svc":"android","fn":"android.os.Build$VERSION.SDK_INT","args":[]})",
                  R"({"f":0,"t":0.0,"ev":"call","svc":"android","fn":"release","args":["android.os.Build$VERSION"]})",
                  R"({"f":0,"t":0.0,"ev":"call","svc":"android","fn":"com.kelvrin.utilslibrary.Utils.Vibrate","args":[20,40]})",
                  R"({"f":0,"t":0.0,"ev":"call","svc":"android","fn":"com.kelvrin.utilslibrary.Utils.Vibrate","args":[80,255]})"));
  // Only the two objects are still held: every class handle was given back.
  EXPECT_EQ(bridge.liveHandles(), 2u);
}

TEST_F(BridgeTest, SdkLevelComesFromSettings) {
  // One bridge serves all the levels, which shows that the setting is read at each call and not
  // fixed when the bridge is made.
  for (int level : {21, 25, 26, 34}) {
    bridge.settings().sdkInt = level;
    auto cls = bridge.openClass("android.os.Build$VERSION");
    auto sdk = bridge.getStaticInt(cls.value, "SDK_INT");
    bridge.release(cls.value);
    EXPECT_EQ(sdk.value, level);
  }
  // A second bridge is needed because the loop has already changed the settings of the fixture's
  // own.
  DesktopBridge fresh;
  auto cls = fresh.openClass("android.os.Build$VERSION");
  EXPECT_EQ(fresh.getStaticInt(cls.value, "SDK_INT").value, 30) << "the default";
}

TEST_F(BridgeTest, PackageManagerAnswersFromTheInstalledList) {
  // The second list takes the launcher away from a package that is installed, so the two questions
  // asked below can have different answers for it.
  bridge.settings().installedPackages = {"com.example.launcher", "com.example.service"};
  bridge.settings().packagesWithoutLauncher = {"com.example.service"};
  auto pm = bridge.callObject(activity(), "getPackageManager");
  ASSERT_TRUE(pm.ok()) << pm.error;

  const struct {
    const char* package;
    bool launchable;
    bool installed;
  } cases[] = {
      {"com.example.launcher", true, true},
      {"com.example.service", false, true},
      {"com.example.missing", false, false},
      {"org.plumvane.runner", true, true},  // this application itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.package);
    auto intent = bridge.callObject(pm.value, "getLaunchIntentForPackage", {std::string(c.package)});
    // A package without a launcher, or one that is absent, is no error here: the call succeeds
    // with a null handle. getPackageInfo below throws for an absent package instead.
    ASSERT_TRUE(intent.ok()) << intent.error;
    EXPECT_EQ(static_cast<bool>(intent.value), c.launchable);

    auto info = bridge.callObject(pm.value, "getPackageInfo", {std::string(c.package), std::int32_t{0}});
    EXPECT_EQ(info.ok(), c.installed);
    if (!c.installed) {
      // The exception can be asked for by its short name or by its full one; an unrelated name
      // must not match.
      EXPECT_TRUE(info.threw("NameNotFoundException"));
      EXPECT_TRUE(info.threw(kNameNotFoundException));
      EXPECT_FALSE(info.threw("NullPointerException"));
      EXPECT_THAT(info.error, HasSubstr(c.package));
    } else {
      EXPECT_EQ(bridge.callString(info.value, "getPackageName").value, c.package);
    }
  }
  // This relies on the last row of the table being an installed package, whose name is read last.
  // With an absent package in that place the last line would be another call.
  EXPECT_THAT(lines.back(), HasSubstr(R"("fn":"android.content.pm.PackageInfo.getPackageName","args":[]})"));
  // A thrown exception is in the trace as the call's error.
  bool tracedThrow = false;
  for (const auto& l : lines)
    tracedThrow |= l.find(R"("args":["com.example.missing",0],"error":"android.content.pm.PackageManager$NameNotFoundException: com.example.missing")") != std::string::npos;
  EXPECT_TRUE(tracedThrow);
}

TEST_F(BridgeTest, ToastsAreRecordedWithTheirTextAndTakeTurnsOnScreen) {
  auto toastClass = bridge.openClass("android.widget.Toast");
  ASSERT_TRUE(toastClass.ok());
  auto shortLength = bridge.getStaticInt(toastClass.value, "LENGTH_SHORT");
  auto longLength = bridge.getStaticInt(toastClass.value, "LENGTH_LONG");
  ASSERT_TRUE(shortLength.ok() && longLength.ok());
  const ObjectHandle act = activity();

  auto first = bridge.callStaticObject(toastClass.value, "makeText",
                                       {act, std::string("No video available at the moment. Try again later"), shortLength.value});
  ASSERT_TRUE(first.ok()) << first.error;
  EXPECT_TRUE(bridge.toasts().empty()) << "made, not yet shown";
  // The step moves the clock to 0.5 and the frame count to 1; both are expected below in the
  // toast's record and in the trace.
  engine.frame(0.5);  // the toast is shown half a second into the run
  EXPECT_TRUE(bridge.call(first.value, "show").ok());
  auto second = bridge.callStaticObject(toastClass.value, "makeText",
                                        {act, std::string("Video failed to show. Please retry"), longLength.value});
  EXPECT_TRUE(bridge.call(second.value, "show").ok());

  ASSERT_EQ(bridge.toasts().size(), 2u);
  EXPECT_EQ(bridge.toasts()[0].text, "No video available at the moment. Try again later");
  // The durations are the values of the Java constants, 0 for LENGTH_SHORT and 1 for LENGTH_LONG,
  // not seconds.
  EXPECT_EQ(bridge.toasts()[0].duration, 0);
  EXPECT_EQ(bridge.toasts()[0].shownAt, 0.5);
  EXPECT_EQ(bridge.toasts()[1].duration, 1);
  EXPECT_THAT(lines.back(), HasSubstr(R"("f":1,"t":0.5,"ev":"call","svc":"android","fn":"android.widget.Toast.show","args":[]})"));

  // The second waits for the first (2 s), then stays 3.5 s.
  const struct {
    double now;
    const char* text;
  } screen[] = {{0.4, nullptr}, {0.5, "No video"}, {2.4, "No video"}, {2.5, "Video failed"}, {5.9, "Video failed"}, {6.0, nullptr}};
  // The first toast runs from 0.5 to 0.5 + 2 = 2.5, the second from 2.5 to 2.5 + 3.5 = 6.0,
  // although both were shown at 0.5. A start belongs to its toast and an end does not, so 2.5
  // already gives the second and 6.0 gives none.
  for (const auto& s : screen) {
    const ShownToast* t = bridge.toastOnScreen(s.now);
    if (!s.text) {
      EXPECT_EQ(t, nullptr) << s.now;
    } else {
      ASSERT_NE(t, nullptr) << s.now;
      EXPECT_THAT(t->text, HasSubstr(s.text)) << s.now;
    }
  }
  bridge.clearRecords();
  EXPECT_TRUE(bridge.toasts().empty());
}

TEST_F(BridgeTest, WhatADeviceWouldRefuseIsAnErrorResult) {
  auto missing = bridge.openClass("com.example.Nothing");
  EXPECT_FALSE(missing.ok());
  EXPECT_TRUE(missing.threw("ClassNotFoundException"));
  // A failed call also leaves the handle null, so there is nothing to release.
  EXPECT_FALSE(missing.value);

  auto toast = bridge.openClass("android.widget.Toast");
  const ObjectHandle act = activity();
  // The calls run while the table is being filled, and the loop only looks at their results.
  // getStaticInt returns a value result, so its error and exception are copied into a plain status
  // to fit the column. A std::monostate argument stands for a Java null.
  const struct {
    const char* what;
    BridgeStatus status;
    const char* exception;
  } cases[] = {
      {"unknown field", BridgeStatus{bridge.getStaticInt(toast.value, "LENGTH_FOREVER").error,
                                     bridge.getStaticInt(toast.value, "LENGTH_FOREVER").exception},
       "NoSuchFieldError"},
      {"too few arguments", bridge.callStatic(toast.value, "makeText", {act, std::string("x")}), "NoSuchMethodError"},
      {"argument of the wrong kind", bridge.callStatic(toast.value, "makeText", {act, std::int32_t{1}, std::int32_t{0}}),
       "NoSuchMethodError"},
      {"null context", bridge.callStatic(toast.value, "makeText", {std::monostate{}, std::string("x"), std::int32_t{0}}),
       "NullPointerException"},
      {"unknown method", bridge.call(act, "finishAffinity"), "NoSuchMethodError"},
      {"call on null", bridge.call(ObjectHandle{}, "show"), "NullPointerException"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.status.ok()) << c.what;
    EXPECT_TRUE(c.status.threw(c.exception)) << c.what << ": " << c.status.error;
  }
  // The message names both the method and the class, which is what makes a misspelt call easy to
  // find.
  EXPECT_THAT(bridge.call(act, "finishAffinity").error, HasSubstr("finishAffinity() in org.plumvane.engine.PlayerActivity"));
  // The plugin is absent from a build that does not ship it.
  bridge.settings().utilsPluginPresent = false;
  EXPECT_TRUE(bridge.openClass(kUtilsPluginClass).threw("ClassNotFoundException"));
}

TEST_F(BridgeTest, ReleasedHandlesStayDead) {
  auto cls = bridge.openClass("android.widget.Toast");
  bridge.release(cls.value);
  auto field = bridge.getStaticInt(cls.value, "LENGTH_SHORT");
  EXPECT_FALSE(field.ok());
  // The error says that the handle was released, which tells this case apart from a null or
  // unknown one.
  EXPECT_THAT(field.error, HasSubstr("released"));

  const ObjectHandle act = activity();
  bridge.release(act);
  EXPECT_FALSE(bridge.callObject(act, "getPackageManager").ok());
  auto again = activity();
  // With a new id for each object, an old copy of a handle cannot come to mean another object.
  EXPECT_NE(again.id, act.id) << "handles are never reused";
  auto utils = bridge.openClass(kUtilsPluginClass);
  EXPECT_FALSE(bridge.callStaticObject(utils.value, "createInstance", {act}).ok()) << "a dead handle as an argument";
  // The two are the second activity and the plugin class. The refused createInstance call added no
  // handle, and the released ones no longer count.
  EXPECT_EQ(bridge.liveHandles(), 2u);
}

TEST_F(BridgeTest, ResultOfTheWrongKindIsAnError) {
  // SDK_INT is an int; asking for it as an object must not hand out a bogus handle.
  auto cls = bridge.openClass("android.os.Build$VERSION");
  auto asObject = bridge.getStaticObject(cls.value, "SDK_INT");
  EXPECT_FALSE(asObject.ok());
  EXPECT_FALSE(asObject.value);
  EXPECT_THAT(asObject.error, HasSubstr("gave a int where a Object was asked for"));
  // A method's result may be ignored.
  const ObjectHandle act = activity();
  // call() asks for no particular kind of result, so a method that returns a String is accepted
  // here, unlike the mismatch above.
  EXPECT_TRUE(bridge.call(act, "getPackageName").ok());
  EXPECT_EQ(bridge.callString(act, "getPackageName").value, "org.plumvane.runner");
}

TEST_F(BridgeTest, ConstructorsMakeObjects) {
  auto intent = bridge.newObject("android.content.Intent", {std::string("android.intent.action.VIEW")});
  ASSERT_TRUE(intent.ok()) << intent.error;
  EXPECT_EQ(bridge.callString(intent.value, "getAction").value, "android.intent.action.VIEW");
  auto empty = bridge.newObject("android.content.Intent");
  auto action = bridge.callString(empty.value, "getAction");
  // The intent was made without an action, so Java's answer is null. That is a successful call
  // with empty text, and a caller cannot tell it from a real empty string.
  EXPECT_TRUE(action.ok());
  EXPECT_EQ(action.value, "") << "null String";
  // A constructor is matched by its argument types like a method, so an int where a String belongs
  // finds none.
  EXPECT_TRUE(bridge.newObject("android.content.Intent", {std::int32_t{1}}).threw("NoSuchMethodError"));
  EXPECT_TRUE(bridge.newObject("com.example.Nothing").threw("ClassNotFoundException"));
  // Constructors appear in the trace under Java's own name for them, <init>.
  EXPECT_THAT(lines[0], HasSubstr(R"("fn":"android.content.Intent.<init>","args":["android.intent.action.VIEW"]})"));
}

// A plain TEST, because the fixture would create an engine. The assertion comes first since an
// engine left alive by another test would make this one prove nothing.
TEST(BridgeWithoutEngine, CallsWorkAndAreNotTraced) {
  ASSERT_EQ(Engine::current(), nullptr);
  DesktopBridge bridge;
  auto cls = bridge.openClass("android.os.Build$VERSION");
  EXPECT_EQ(bridge.getStaticInt(cls.value, "SDK_INT").value, 30);
}

TEST(ProcessBridge, CanBeReplacedAndPutBack) {
  BridgeSettings settings;
  settings.sdkInt = 25;
  auto mine = std::make_unique<DesktopBridge>(settings);
  // Ownership moves into setBridge, so the address is kept to recognise the bridge afterwards.
  DesktopBridge* raw = mine.get();
  auto previous = setBridge(std::move(mine));
  // Outside the fixture, bridge() is the process-wide function; inside it, the member of the same
  // name hides it.
  EXPECT_EQ(&bridge(), raw);
  auto cls = bridge().openClass("android.os.Build$VERSION");
  EXPECT_EQ(bridge().getStaticInt(cls.value, "SDK_INT").value, 25);
  bridge().release(cls.value);
  // The earlier bridge has to go back, or later tests in the same process would run against this
  // one with its level of 25.
  setBridge(std::move(previous));
  // Only the address is compared; the replaced bridge is not used again through this pointer.
  EXPECT_NE(&bridge(), raw);
  EXPECT_NE(dynamic_cast<DesktopBridge*>(&bridge()), nullptr) << "the default is the desktop bridge";
}

}  // namespace
}  // namespace engine::android
