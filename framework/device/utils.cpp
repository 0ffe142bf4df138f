/*
 * Offers vibration, touch queries, an app lookup and small calculations on top of the engine and
 * the Android bridge. onCreate() obtains the activity and plugin handles and reads the system
 * level; the vibration calls depend on these, and the destructor gives the handles back. Temporary
 * handles sit in OpenedClass or HeldObject, which release them on scope exit, while valueOrThrow()
 * turns a failed bridge result into an exception. The touch queries start from the current
 * engine's first touch and store nothing between calls.
 */
#include "framework/device/utils.h"

#include <cassert>
#include <cmath>
#include <random>
#include <stdexcept>

#include "framework/data/preference.h"
#include "platform/android/desktop_bridge.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/ui/event_system.h"

namespace Plumvane {

namespace android = engine::android;

namespace {
// The dollar sign is Java's binary-name separator for a nested class: VERSION inside
// android.os.Build.
constexpr const char* kBuildVersionClass = "android.os.Build$VERSION";
// API level 26 is the first whose vibrator takes an amplitude.
constexpr std::int32_t kLastLevelWithoutAmplitude = 25;

// A class handle released when it goes out of scope, whatever happened in between.
class OpenedClass {
 public:
  explicit OpenedClass(const std::string& name) : _name(name) {
    android::BridgeResult<android::ClassHandle> opened = android::bridge().openClass(name);
    // A constructor that throws gets no destructor call, so a handle that was never obtained is
    // not released.
    if (!opened.ok()) throw std::runtime_error("Android bridge: " + name + ": " + opened.error);
    _handle = opened.value;
  }
  ~OpenedClass() { android::bridge().release(_handle); }
  // A copy would release the same handle a second time.
  OpenedClass(const OpenedClass&) = delete;
  OpenedClass& operator=(const OpenedClass&) = delete;
  android::ClassHandle handle() const { return _handle; }
  const std::string& name() const { return _name; }

 private:
  std::string _name;
  android::ClassHandle _handle;
};

// Takes over one object handle and releases it at scope end. An empty handle is skipped, so it can
// wrap a bridge answer that holds no object.
class HeldObject {
 public:
  HeldObject() = default;
  explicit HeldObject(android::ObjectHandle h) : _handle(h) {}
  ~HeldObject() {
    if (_handle) android::bridge().release(_handle);
  }
  HeldObject(const HeldObject&) = delete;
  HeldObject& operator=(const HeldObject&) = delete;
  android::ObjectHandle handle() const { return _handle; }

 private:
  android::ObjectHandle _handle;
};

// `what` names the step in the message, as in "Android bridge: activity.getPackageManager: "
// followed by the bridge's own error.
template <class T>
T valueOrThrow(android::BridgeResult<T> result, const std::string& what) {
  if (!result.ok()) throw std::runtime_error("Android bridge: " + what + ": " + result.error);
  return result.value;
}

// The caller owns the returned handle: onCreate() keeps it in a member, IsAppInstalled() wraps it
// in a HeldObject.
android::ObjectHandle currentActivity() {
  OpenedClass player(android::kPlayerClass);
  return valueOrThrow(android::bridge().getStaticObject(player.handle(), "currentActivity"),
                      player.name() + ".currentActivity");
}

bool vibrationOn() {
  Preference* p = Preference::Instance();
  return p && p->VibrationOn();
}

// Null without an engine or a touch. The pointer refers to the input's own data, so callers read
// it at once and do not keep it.
const engine::Touch* firstTouch() {
  engine::Engine* e = engine::Engine::current();
  if (!e || e->input().touchCount() == 0) return nullptr;
  return &e->input().touch(0);
}

bool overUserInterface(const engine::Touch& touch) {
  engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  return events && events->isPointerOverGameObject(touch.fingerId);
}

void setLayers(engine::Object& o, int layer) {
  o.setLayer(layer);
  // Children are found by id; one that no longer resolves is skipped together with its subtree.
  for (engine::ObjectId childId : o.transform().childIds())
    if (engine::Object* child = o.engine().object(childId)) setLayers(*child, layer);
}
}  // namespace

Utils::VibrationPattern Utils::PatternOf(VibrationLevel level) {
  switch (level) {
    case VibrationLevel::Flash: return {6, 20};
    case VibrationLevel::Light: return {20, 40};
    case VibrationLevel::Medium: return {40, 100};
    case VibrationLevel::Heavy: return {80, 255};
  }
  // Reached only by a number cast to the enumeration. With no default label above, compilers can
  // warn about an enumerator that lacks a case.
  return {0, 0};
}

// If onCreate() never ran, connectedBridge is still null, differs from the current bridge's
// address, and nothing is released.
Utils::~Utils() {
  // The handles belong to the bridge that made them; a bridge installed since knows nothing
  // of them.
  if (connectedBridge != &android::bridge()) return;
  // Tested one by one, because a creation that failed partway may have set only the activity.
  if (plugin) android::bridge().release(plugin);
  if (activityContext) android::bridge().release(activityContext);
}

void Utils::onCreate() {
  // Recorded ahead of the first handle, so that the destructor can release the activity even when
  // a later step throws.
  connectedBridge = &android::bridge();
  activityContext = currentActivity();
  {
    OpenedClass utils(android::kUtilsPluginClass);
    plugin = valueOrThrow(android::bridge().callStaticObject(utils.handle(), "createInstance", {activityContext}),
                          utils.name() + ".createInstance");
  }
  OpenedClass version(kBuildVersionClass);
  const std::int32_t sdk = valueOrThrow(android::bridge().getStaticInt(version.handle(), "SDK_INT"),
                                        version.name() + ".SDK_INT");
  // Level 25 gives false, 26 gives true.
  vibrationCustomizable = sdk > kLastLevelWithoutAmplitude;
}

void Utils::onTriggerEnter(engine::Collider&) { engine::device::vibrate(); }

// Tests neither the setting nor the system level; the public methods do so before calling.
void Utils::Vibrate(VibrationLevel level) {
  const VibrationPattern p = PatternOf(level);
  // Milliseconds come first, then amplitude: heavy sends 80, 255.
  vibrateArgs.assign({p.milliseconds, p.amplitude});
  (void)android::bridge().call(plugin, "Vibrate", vibrateArgs);
}

void Utils::VibrateFlash() {
  if (vibrationOn() && vibrationCustomizable) Vibrate(VibrationLevel::Flash);
}

void Utils::VibrateLight() {
  if (vibrationOn() && vibrationCustomizable) Vibrate(VibrationLevel::Light);
}

void Utils::VibrateMedium() {
  if (vibrationOn() && vibrationCustomizable) Vibrate(VibrationLevel::Medium);
}

void Utils::VibrateHeavy() {
  // Tested before the choice below, so the default vibration obeys the setting too.
  if (!vibrationOn()) return;
  if (vibrationCustomizable)
    Vibrate(VibrationLevel::Heavy);
  else
    engine::device::vibrate();
}

// Reads 0xRRGGBB and ignores the top eight bits; alpha is always 1. For example, 0xFF8000 gives
// red 1, green 128/255 (about 0.502) and blue 0.
engine::Color Utils::ColorFromUint(std::uint32_t hex) {
  return {static_cast<float>((hex >> 16) & 0xFFu) / 255.f, static_cast<float>((hex >> 8) & 0xFFu) / 255.f,
          static_cast<float>(hex & 0xFFu) / 255.f, 1.f};
}

// Height is left out: (0, 5, 0) and (3, 9, 4) are 5 apart, from 3 and 4 on the ground plane.
float Utils::LandDistance(engine::Vec3 v1, engine::Vec3 v2) {
  const float dx = v1.x - v2.x, dz = v1.z - v2.z;
  return std::sqrt(dx * dx + dz * dz);
}

// True in every phase but the two final ones, so the first frame of a touch counts as well. The
// user interface is asked again on each call, not remembered from the touch's start.
bool Utils::NonUIHold() {
  const engine::Touch* t = firstTouch();
  if (!t || t->phase == engine::TouchPhase::Canceled || t->phase == engine::TouchPhase::Ended) return false;
  return !overUserInterface(*t);
}

bool Utils::NonUITapped() {
  const engine::Touch* t = firstTouch();
  return t && t->phase == engine::TouchPhase::Began && !overUserInterface(*t);
}

// Unlike the two queries above, this one does not ask about the user interface. A cancelled touch
// counts as released, so code following a touch also learns of one that was broken off.
bool Utils::TouchReleased() {
  const engine::Touch* t = firstTouch();
  return t && (t->phase == engine::TouchPhase::Ended || t->phase == engine::TouchPhase::Canceled);
}

engine::Vec2 Utils::TouchPosition() {
  const engine::Touch* t = firstTouch();
  // With NDEBUG the assertion vanishes, and a call without a touch returns a default Vec2.
  assert(t && "Utils::TouchPosition needs a touch on the screen");
  return t ? t->position : engine::Vec2{};
}

bool Utils::IsAppInstalled(const std::string& bundleId) {
  if (bundleId.empty()) return false;
  HeldObject activity(currentActivity());
  HeldObject packages(valueOrThrow(android::bridge().callObject(activity.handle(), "getPackageManager"),
                                   "activity.getPackageManager"));
  android::BridgeResult<android::ObjectHandle> intent =
      android::bridge().callObject(packages.handle(), "getLaunchIntentForPackage", {bundleId});
  // An error ends here; an answer without an intent arrives as an empty handle and becomes false
  // below.
  if (!intent.ok()) return false;
  HeldObject held(intent.value);
  return static_cast<bool>(intent.value);
}

float Utils::RandomCurveValue(const engine::animation::AnimationCurve& curve) {
  assert(!curve.empty() && "Utils::RandomCurveValue needs a curve with at least one key");
  const float first = curve.firstTime(), last = curve.lastTime();
  // A whole number of steps over [0, 2^24] reaches both ends, which a half-open real
  // distribution would not.
  constexpr std::uint32_t kSteps = 1u << 24;
  std::uniform_int_distribution<std::uint32_t> step(0, kSteps);
  engine::Engine* e = engine::Engine::current();
  // Used only without an engine; the fixed seed makes its sequence the same in every process.
  static std::mt19937 fallback(1);
  const std::uint32_t drawn = e ? step(e->random()) : step(fallback);
  // The last step returns the end time itself, free of rounding. For keys from 0 to 2, a draw of
  // 2^23 is half of the steps and gives time 1. Float holds every whole number up to 2^24 exactly,
  // so the cast loses nothing.
  const float t = drawn == kSteps ? last : first + (last - first) * (static_cast<float>(drawn) / kSteps);
  return curve.evaluate(t);
}

void Utils::SetLayerRecursively(engine::Object& go, int layerNumber) { setLayers(go, layerNumber); }

}  // namespace Plumvane
