// The Android bridge of the desktop, headless and browser builds: a small model of the few
// Android classes the game reaches, answering from settings and recording what a device
// would have done (vibrations, toasts) for front-ends to show and tests to check.
//
// Classes it knows:
//   kPlayerClass                      static "currentActivity" (the activity object)
//   activity                          getPackageManager(), getApplicationContext(), getPackageName()
//   android.content.pm.PackageManager getLaunchIntentForPackage(String) -> Intent or null
//                                     getPackageInfo(String, int) -> PackageInfo, or throws
//                                     PackageManager$NameNotFoundException for an unknown package
//   android.os.Build$VERSION          static int "SDK_INT"
//   com.kelvrin.utilslibrary.Utils    static createInstance(Context) -> plugin; plugin.Vibrate(long ms, int amplitude)
//   android.widget.Toast              static int LENGTH_SHORT, LENGTH_LONG; static makeText(Context, String, int);
//                                     toast.show()
//   android.content.Intent            constructors () and (String action)
// Anything else fails as the device would: ClassNotFoundException, NoSuchFieldError or
// NoSuchMethodError (a method is found by name and argument kinds; an int passes for a long).
//
// Handles are never reused, so a released handle stays dead: using it is an error result
// rather than a crash. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/android/bridge.h"

namespace engine::android {

// The engine's Android player class, whose static "currentActivity" is the running activity.
inline constexpr const char* kPlayerClass = "org.plumvane.engine.PlayerActivity";
inline constexpr const char* kUtilsPluginClass = "com.kelvrin.utilslibrary.Utils";
inline constexpr const char* kNameNotFoundException = "android.content.pm.PackageManager$NameNotFoundException";

struct BridgeSettings {
  std::int32_t sdkInt = 30;                          // android.os.Build$VERSION.SDK_INT
  std::string packageName = "org.plumvane.runner";   // this application, always installed
  std::vector<std::string> installedPackages;        // other apps on the device
  std::vector<std::string> packagesWithoutLauncher;  // installed, but with no launchable activity
  bool utilsPluginPresent = true;                    // the companion plugin is in the build
};

struct Vibration {
  std::int64_t milliseconds = 0;
  std::int32_t amplitude = 0;
};

struct ShownToast {
  std::string text;
  std::int32_t duration = 0;  // LENGTH_SHORT (0) or LENGTH_LONG (1)
  double shownAt = 0.0;       // real seconds since start-up when show() was called
  // How long a toast of this length stays up: 2 s short, 3.5 s long, as on a device.
  double seconds() const { return duration == 1 ? 3.5 : 2.0; }
};

class DesktopBridge final : public Bridge {
 public:
  explicit DesktopBridge(BridgeSettings settings = {});

  BridgeSettings& settings() { return settings_; }
  const std::vector<Vibration>& vibrations() const { return vibrations_; }
  const std::vector<ShownToast>& toasts() const { return toasts_; }
  void clearRecords();
  // The toast on screen at real time `now`, or null. Like a device, toasts take turns: each
  // starts when it was shown or when the one before it went away, whichever is later.
  const ShownToast* toastOnScreen(double now) const;
  // Live handles (classes and objects), for checking that callers give them back.
  std::size_t liveHandles() const { return classes_.size() + objects_.size(); }

 protected:
  BridgeResult<ClassHandle> doOpenClass(const std::string& className) override;
  void doRelease(ClassHandle cls) override;
  void doRelease(ObjectHandle obj) override;
  BridgeResult<BridgeValue> doInvoke(const Request& request) override;
  std::string className(ClassHandle cls) const override;
  std::string className(ObjectHandle obj) const override;

 private:
  struct JavaObject {
    std::string cls;
    std::string text;        // toast text, intent action, package name
    std::int32_t number = 0; // toast duration
  };

  bool knowsClass(const std::string& name) const;
  bool isInstalled(const std::string& package) const;
  BridgeValue makeObject(JavaObject object);
  const JavaObject* object(ObjectHandle obj) const;
  BridgeResult<BridgeValue> staticField(const std::string& cls, const std::string& field);
  BridgeResult<BridgeValue> staticMethod(const std::string& cls, const std::string& method, const BridgeArgs& args);
  BridgeResult<BridgeValue> method(const JavaObject& self, const std::string& method, const BridgeArgs& args);
  BridgeResult<BridgeValue> construct(const std::string& cls, const BridgeArgs& args);

  BridgeSettings settings_;
  std::uint32_t nextHandle_ = 1;
  std::unordered_map<std::uint32_t, std::string> classes_;
  // Node-based: an element stays where it is when others are added (doInvoke relies on it).
  std::unordered_map<std::uint32_t, JavaObject> objects_;
  std::vector<Vibration> vibrations_;
  std::vector<ShownToast> toasts_;
};

}  // namespace engine::android
