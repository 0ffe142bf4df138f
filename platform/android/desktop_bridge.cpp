/*
 * Imitates a few Java classes with settings and two handle tables, one for classes and one for
 * objects. doInvoke looks up the target's handle and passes the call to staticField, staticMethod,
 * method or construct. These compare class, member name and argument kinds, and end in a
 * Java-style error when nothing matches. Objects they create enter the table through makeObject
 * and stay until released. Vibrations and shown toasts are appended to records, from which
 * toastOnScreen works out what is visible at a given time.
 */
#include "platform/android/desktop_bridge.h"

#include <algorithm>
#include <string_view>

#include "platform/core/engine.h"

namespace engine::android {
namespace {

constexpr const char* kBuildVersion = "android.os.Build$VERSION";
constexpr const char* kToast = "android.widget.Toast";
constexpr const char* kPackageManager = "android.content.pm.PackageManager";
constexpr const char* kPackageInfo = "android.content.pm.PackageInfo";
constexpr const char* kIntent = "android.content.Intent";

// The class name goes in twice: at the head of the readable error, which makes ok() false, and
// alone in `exception`, which threw() compares.
BridgeResult<BridgeValue> thrown(const std::string& exceptionClass, const std::string& message) {
  return BridgeResult<BridgeValue>{{}, exceptionClass + ": " + message, exceptionClass};
}

// Success is the empty error. A monostate passed here stands for Java's null or for a void
// method's return.
BridgeResult<BridgeValue> value(BridgeValue v) { return BridgeResult<BridgeValue>{std::move(v), {}, {}}; }

// Argument kinds of a method, one letter each: Z boolean, I int, J long (an int widens to it),
// F float, S String, O object (null allowed).
bool fits(const BridgeArgs& args, std::string_view signature) {
  // The count must match exactly, so the signature "" fits only a call without arguments. Callers
  // test fits() before std::get, which would throw on another kind.
  if (args.size() != signature.size()) return false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const ValueKind k = kindOf(args[i]);
    switch (signature[i]) {
      case 'Z': if (k != ValueKind::Bool) return false; break;
      case 'I': if (k != ValueKind::Int) return false; break;
      case 'J': if (k != ValueKind::Long && k != ValueKind::Int) return false; break;
      case 'F': if (k != ValueKind::Float) return false; break;
      case 'S': if (k != ValueKind::String) return false; break;
      case 'O': if (k != ValueKind::Object && k != ValueKind::Void) return false; break;
      default: return false;
    }
  }
  return true;
}

// Takes only an int or a long, which a 'J' in the signature has established; std::get throws for
// other kinds.
std::int64_t asLong(const BridgeValue& v) {
  if (auto* i = std::get_if<std::int32_t>(&v)) return *i;
  return std::get<std::int64_t>(v);
}

// Gives text such as "makeText(Object, String, int)". A null argument is written "null", since its
// kind's own name would read "void".
std::string describeCall(const std::string& method, const BridgeArgs& args) {
  std::string out = method + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += kindOf(args[i]) == ValueKind::Void ? "null" : valueKindName(kindOf(args[i]));
  }
  return out + ")";
}

BridgeResult<BridgeValue> noSuchMethod(const std::string& cls, const std::string& method, const BridgeArgs& args,
                                       bool isStatic) {
  return thrown("java.lang.NoSuchMethodError", std::string("no ") + (isStatic ? "static " : "") + "method " +
                                                   describeCall(method, args) + " in " + cls);
}

}  // namespace

DesktopBridge::DesktopBridge(BridgeSettings settings) : settings_(std::move(settings)) {}

// Empties the records only; handles and settings stay. Pointers obtained from toastOnScreen are
// invalid afterwards.
void DesktopBridge::clearRecords() {
  vibrations_.clear();
  toasts_.clear();
}

// Replays the queue from the beginning. With a short toast shown at 0 s and a long one at 1 s, the
// first is up from 0 to 2 and the second from 2 to 5.5; at exactly 2 the answer is the second. The
// pointer refers into toasts_, so it lasts only until the next toast is recorded or the records
// are cleared.
const ShownToast* DesktopBridge::toastOnScreen(double now) const {
  double freeAt = 0.0;
  for (const ShownToast& t : toasts_) {
    const double start = std::max(t.shownAt, freeAt);
    // Start times never decrease along the list, so once one toast is still to come, no later one
    // can be up.
    if (start > now) return nullptr;
    freeAt = start + t.seconds();
    if (now < freeAt) return &t;
  }
  return nullptr;
}

bool DesktopBridge::knowsClass(const std::string& name) const {
  // Read from the settings at each call, so a change affects later opens and constructor calls,
  // but not handles already given out.
  if (name == kUtilsPluginClass) return settings_.utilsPluginPresent;
  return name == kPlayerClass || name == kBuildVersion || name == kToast || name == kPackageManager ||
         name == kPackageInfo || name == kIntent;
}

bool DesktopBridge::isInstalled(const std::string& package) const {
  return package == settings_.packageName ||
         std::find(settings_.installedPackages.begin(), settings_.installedPackages.end(), package) !=
             settings_.installedPackages.end();
}

BridgeResult<ClassHandle> DesktopBridge::doOpenClass(const std::string& name) {
  if (!knowsClass(name))
    return BridgeResult<ClassHandle>{{}, "java.lang.ClassNotFoundException: " + name, "java.lang.ClassNotFoundException"};
  // Classes and objects draw from one counter, so an id is never in both tables; it starts at 1
  // because 0 means none. Opening a class twice gives two handles, each to be released.
  const std::uint32_t id = nextHandle_++;
  classes_[id] = name;
  return BridgeResult<ClassHandle>{ClassHandle{id}, {}, {}};
}

// Erasing an id that is not in the table does nothing, so a second release changes nothing.
void DesktopBridge::doRelease(ClassHandle cls) { classes_.erase(cls.id); }
void DesktopBridge::doRelease(ObjectHandle obj) { objects_.erase(obj.id); }

std::string DesktopBridge::className(ClassHandle cls) const {
  auto it = classes_.find(cls.id);
  return it == classes_.end() ? std::string() : it->second;
}

std::string DesktopBridge::className(ObjectHandle obj) const {
  const JavaObject* o = object(obj);
  return o ? o->cls : std::string();
}

const DesktopBridge::JavaObject* DesktopBridge::object(ObjectHandle obj) const {
  auto it = objects_.find(obj.id);
  return it == objects_.end() ? nullptr : &it->second;
}

// Each call makes a new entry. Reading "currentActivity" twice therefore gives two unequal
// handles, and both need releasing.
BridgeValue DesktopBridge::makeObject(JavaObject o) {
  const std::uint32_t id = nextHandle_++;
  objects_.emplace(id, std::move(o));
  return ObjectHandle{id};
}

BridgeResult<BridgeValue> DesktopBridge::doInvoke(const Request& r) {
  const BridgeArgs& args = *r.args;
  // Arguments are checked before the call is dispatched, so a dead handle among them cannot leave
  // a half-done effect such as a recorded vibration.
  for (const BridgeValue& a : args)
    if (auto* h = std::get_if<ObjectHandle>(&a); h && *h && !object(*h))
      return BridgeResult<BridgeValue>{{}, "an argument is a released or unknown object handle", {}};

  switch (r.target) {
    case Target::StaticField:
    case Target::StaticMethod: {
      auto it = classes_.find(r.cls.id);
      // A dead handle is a misuse of the bridge and not a Java exception, so `exception` stays
      // empty and threw() is false.
      if (it == classes_.end())
        return BridgeResult<BridgeValue>{{}, "the class handle of " + r.member + " is released or unknown", {}};
      return r.target == Target::StaticField ? staticField(it->second, r.member)
                                             : staticMethod(it->second, r.member, args);
    }
    case Target::Method: {
      const JavaObject* self = object(r.obj);
      if (!self) return BridgeResult<BridgeValue>{{}, "the object handle of " + r.member + " is released or unknown", {}};
      // The call may add objects but releases none, and the map's elements stay in place when
      // it grows, so the object is used where it stands (no copy of its strings per call).
      return method(*self, r.member, args);
    }
    case Target::Constructor:
      // A constructor call brings a name and no handle, so the class is checked here as
      // doOpenClass would check it.
      if (!knowsClass(r.className)) return thrown("java.lang.ClassNotFoundException", r.className);
      return construct(r.className, args);
  }
  return BridgeResult<BridgeValue>{{}, "unknown kind of bridge call", {}};
}

BridgeResult<BridgeValue> DesktopBridge::staticField(const std::string& cls, const std::string& field) {
  if (cls == kPlayerClass && field == "currentActivity") return value(makeObject({kPlayerClass, {}, 0}));
  if (cls == kBuildVersion && field == "SDK_INT") return value(settings_.sdkInt);
  if (cls == kToast && field == "LENGTH_SHORT") return value(std::int32_t{0});
  if (cls == kToast && field == "LENGTH_LONG") return value(std::int32_t{1});
  return thrown("java.lang.NoSuchFieldError", "no static field " + field + " in " + cls);
}

BridgeResult<BridgeValue> DesktopBridge::staticMethod(const std::string& cls, const std::string& name,
                                                      const BridgeArgs& args) {
  if (cls == kUtilsPluginClass && name == "createInstance" && fits(args, "O")) {
    // The signature letter O lets null through, so a missing activity is caught here and reported
    // as a NullPointerException.
    if (kindOf(args[0]) == ValueKind::Void)
      return thrown("java.lang.NullPointerException", "createInstance was given no activity");
    return value(makeObject({kUtilsPluginClass, {}, 0}));
  }
  if (cls == kToast && name == "makeText" && fits(args, "OSI")) {
    if (kindOf(args[0]) == ValueKind::Void) return thrown("java.lang.NullPointerException", "makeText was given no context");
    // The toast only stores its text and duration here; nothing is recorded until show() is called
    // on it.
    return value(makeObject({kToast, std::get<std::string>(args[1]), std::get<std::int32_t>(args[2])}));
  }
  return noSuchMethod(cls, name, args, true);
}

BridgeResult<BridgeValue> DesktopBridge::method(const JavaObject& self, const std::string& name, const BridgeArgs& args) {
  if (self.cls == kPlayerClass) {
    if (name == "getPackageManager" && fits(args, "")) return value(makeObject({kPackageManager, {}, 0}));
    // The application context is modelled as another object of the player class, so it answers the
    // same methods as the activity.
    if (name == "getApplicationContext" && fits(args, "")) return value(makeObject({kPlayerClass, {}, 0}));
    if (name == "getPackageName" && fits(args, "")) return value(settings_.packageName);
  }
  if (self.cls == kPackageManager) {
    if (name == "getLaunchIntentForPackage" && fits(args, "S")) {
      const auto& package = std::get<std::string>(args[0]);
      // An unknown package and an installed one without a launcher both give null here.
      // getPackageInfo tells them apart: it throws for the first and answers for the second.
      const bool launchable =
          isInstalled(package) && std::find(settings_.packagesWithoutLauncher.begin(),
                                            settings_.packagesWithoutLauncher.end(),
                                            package) == settings_.packagesWithoutLauncher.end();
      if (!launchable) return value(std::monostate{});
      return value(makeObject({kIntent, "android.intent.action.MAIN", 0}));
    }
    // The int must be present for the method to be found, but its value is not used.
    if (name == "getPackageInfo" && fits(args, "SI")) {
      const auto& package = std::get<std::string>(args[0]);
      if (!isInstalled(package)) return thrown(kNameNotFoundException, package);
      return value(makeObject({kPackageInfo, package, 0}));
    }
  }
  if (self.cls == kUtilsPluginClass && name == "Vibrate" && fits(args, "JI")) {
    // asLong accepts the duration as an int or a long, matching the 'J' in the signature.
    vibrations_.push_back({asLong(args[0]), std::get<std::int32_t>(args[1])});
    return value(std::monostate{});
  }
  if (self.cls == kToast && name == "show" && fits(args, "")) {
    const Engine* e = Engine::current();
    // Each show() adds a record, so showing one toast object twice takes two turns on screen.
    // Without a running engine the time is 0.
    toasts_.push_back({self.text, self.number, e ? e->time().realtimeSinceStartup : 0.0});
    return value(std::monostate{});
  }
  if (self.cls == kIntent && name == "getAction" && fits(args, "")) {
    // An intent made without an action holds an empty text, which is reported as Java's null.
    if (self.text.empty()) return value(std::monostate{});
    return value(self.text);
  }
  if (self.cls == kPackageInfo && name == "getPackageName" && fits(args, "")) return value(self.text);
  return noSuchMethod(self.cls, name, args, false);
}

// Intent is the only class that can be constructed; the other known classes end in
// NoSuchMethodError, as does an Intent with unsuitable arguments.
BridgeResult<BridgeValue> DesktopBridge::construct(const std::string& cls, const BridgeArgs& args) {
  if (cls == kIntent && fits(args, "")) return value(makeObject({kIntent, {}, 0}));
  if (cls == kIntent && fits(args, "S")) return value(makeObject({kIntent, std::get<std::string>(args[0]), 0}));
  return noSuchMethod(cls, "<init>", args, false);
}

}  // namespace engine::android
