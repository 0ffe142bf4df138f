// Utils: device utilities. The service (a singleton) gives haptic feedback in four strengths
// through the framework's companion Android plugin; static helpers answer touch queries that
// ignore touches over the user interface, look for other apps and do small sums.
//
// Creation connects to the Android bridge (platform/android/bridge.h) in three steps: the
// running activity, the plugin instance made for it ("createInstance"), and whether the system
// can vibrate at a chosen strength (API level 26 or later). Every class handle is released,
// also when its step fails; a failing step ends creation with the bridge's error (raised, and
// logged by the engine) and the later steps do not run, so the fields not yet set keep their
// initial values. The desktop bridge answers from its settings (API level, installed apps) and
// records the vibrations a device would have made.
//
// Vibration: flash, light and medium need a strength-capable system and do nothing otherwise;
// heavy falls back to the device's default vibration. All four do nothing while Preference
// VibrationOn is off, or while the preferences service is gone (teardown). A trigger entering
// a collider on the service's object runs the default vibration whatever the setting. A
// failing "Vibrate" call is dropped (the bridge traces it with its error): haptics never
// interrupt the game code that asked for them.
//
// Touch queries look only at the first of the engine's current touches, never at a mouse; a
// finger over the user interface is tested with the current event system (none: not over).
// TouchPosition() may be called only while a touch is present.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/singleton.h"
#include "platform/android/bridge.h"
#include "platform/animation/animation_curve.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"

namespace engine {
class Object;
}

namespace Plumvane {

class Utils : public Singleton<Utils> {
  PLUMVANE_SERVICE(Utils)

 public:
  enum class VibrationLevel : std::int32_t { Flash = 0, Light = 1, Medium = 2, Heavy = 3 };
  struct VibrationPattern {
    std::int32_t milliseconds = 0;
    std::int32_t amplitude = 0;  // 255 is the strongest
    bool operator==(const VibrationPattern&) const = default;
  };
  // The pair handed to the plugin; (0, 0) for a value outside the enumeration.
  static VibrationPattern PatternOf(VibrationLevel level);

  ~Utils() override;

  void onCreate() override;
  void onTriggerEnter(engine::Collider& other) override;

  void VibrateFlash();
  void VibrateLight();
  void VibrateMedium();
  void VibrateHeavy();

  static engine::Color ColorFromUint(std::uint32_t hex);
  static float LandDistance(engine::Vec3 v1, engine::Vec3 v2);
  static bool NonUIHold();
  static bool NonUITapped();
  static bool TouchReleased();
  static engine::Vec2 TouchPosition();
  // Whether another app with a launchable activity is installed. An error of the launch-intent
  // request is false; errors of the steps before it are raised as std::runtime_error.
  static bool IsAppInstalled(const std::string& bundleId);
  // A value of the curve at a uniform random time between its first and last keys, both
  // included, drawn from the engine's random numbers. The curve must have a key.
  static float RandomCurveValue(const engine::animation::AnimationCurve& curve);
  // Sets the layer of `go` and of all its descendants, inactive ones included.
  static void SetLayerRecursively(engine::Object& go, int layerNumber);

  // For tests and diagnostics.
  bool VibrationCustomizable() const { return vibrationCustomizable; }

 private:
  void Vibrate(VibrationLevel level);

  engine::android::ObjectHandle activityContext;
  engine::android::ObjectHandle plugin;
  bool vibrationCustomizable = false;
  const engine::android::Bridge* connectedBridge = nullptr;  // the bridge that owns the handles
  engine::android::BridgeArgs vibrateArgs;  // kept: a vibration every few steps makes no list
};

}  // namespace Plumvane
