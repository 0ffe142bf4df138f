// The Android bridge: how game and framework code reaches Java classes and objects.
//
// Classes are opened by name and released; objects are handles that the bridge owns (a null
// handle is none). Calls name a static field, a static method, an instance method or a
// constructor, with arguments as BridgeValues; the caller says which result type it expects
// by the call it makes. Every call that crosses the bridge is written to the running engine's
// trace as one line:
//   {"f":..,"t":..,"ev":"call","svc":"android","fn":"<Class>.<member>","args":[...]}
// with an "error" field added when the call failed. openClass and release are traced too
// ("fn":"openClass" / "release", the class name as the argument), so a run shows whether each
// handle was given back. Objects among the arguments appear as {"object":"<class name>"}.
//
// Failures are results, never exceptions: a missing class, field or method, an argument of
// the wrong kind, or a Java exception thrown by the method. `exception` holds the Java
// exception's class name ("android.content.pm.PackageManager$NameNotFoundException") so that
// callers can tell an expected exception from a broken bridge.
//
// `bridge()` is the process-wide bridge; it starts as a desktop bridge with default settings
// (desktop_bridge.h), and front-ends or tests install another with setBridge. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::android {

struct ClassHandle {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const ClassHandle&) const = default;
};

struct ObjectHandle {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const ObjectHandle&) const = default;
};

// Java's null, boolean, int, long, float, String and object references.
using BridgeValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, std::string, ObjectHandle>;
using BridgeArgs = std::vector<BridgeValue>;

enum class ValueKind { Void, Bool, Int, Long, Float, String, Object };
const char* valueKindName(ValueKind kind);
ValueKind kindOf(const BridgeValue& value);

// Whether a thrown Java exception is of the class named: the full name, or the part after
// the last '.' or '$' ("NameNotFoundException").
bool exceptionMatches(const std::string& thrown, const std::string& wanted);

template <class T>
struct [[nodiscard]] BridgeResult {
  T value{};
  std::string error;      // empty on success
  std::string exception;  // the Java exception's class name, when the failure is one

  bool ok() const { return error.empty(); }
  bool threw(const std::string& exceptionClass) const { return exceptionMatches(exception, exceptionClass); }
};

struct [[nodiscard]] BridgeStatus {
  std::string error;
  std::string exception;
  bool ok() const { return error.empty(); }
  bool threw(const std::string& exceptionClass) const { return exceptionMatches(exception, exceptionClass); }
};

class Bridge {
 public:
  virtual ~Bridge() = default;

  BridgeResult<ClassHandle> openClass(const std::string& className);
  void release(ClassHandle cls);
  void release(ObjectHandle obj);

  BridgeResult<ObjectHandle> getStaticObject(ClassHandle cls, const std::string& field);
  BridgeResult<std::int32_t> getStaticInt(ClassHandle cls, const std::string& field);
  BridgeResult<ObjectHandle> callStaticObject(ClassHandle cls, const std::string& method, const BridgeArgs& args = {});
  BridgeResult<std::int32_t> callStaticInt(ClassHandle cls, const std::string& method, const BridgeArgs& args = {});
  BridgeStatus callStatic(ClassHandle cls, const std::string& method, const BridgeArgs& args = {});

  BridgeResult<ObjectHandle> callObject(ObjectHandle obj, const std::string& method, const BridgeArgs& args = {});
  BridgeStatus call(ObjectHandle obj, const std::string& method, const BridgeArgs& args = {});
  BridgeResult<std::int32_t> callInt(ObjectHandle obj, const std::string& method, const BridgeArgs& args = {});
  BridgeResult<std::int64_t> callLong(ObjectHandle obj, const std::string& method, const BridgeArgs& args = {});
  BridgeResult<bool> callBool(ObjectHandle obj, const std::string& method, const BridgeArgs& args = {});
  BridgeResult<std::string> callString(ObjectHandle obj, const std::string& method, const BridgeArgs& args = {});

  BridgeResult<ObjectHandle> newObject(const std::string& className, const BridgeArgs& args = {});

 protected:
  enum class Target { StaticField, StaticMethod, Method, Constructor };
  struct Request {
    Target target;
    ClassHandle cls;       // StaticField, StaticMethod
    ObjectHandle obj;      // Method
    std::string className; // Constructor
    std::string member;    // field or method name; empty for a constructor
    const BridgeArgs* args;
    ValueKind returns;     // Void for methods whose result is not wanted
  };

  // What an implementation provides. The public calls above trace and check around these.
  virtual BridgeResult<ClassHandle> doOpenClass(const std::string& className) = 0;
  virtual void doRelease(ClassHandle cls) = 0;
  virtual void doRelease(ObjectHandle obj) = 0;
  // The result must be of the kind asked for, or monostate for null (objects and strings).
  virtual BridgeResult<BridgeValue> doInvoke(const Request& request) = 0;
  // Names for the trace; empty for a handle the bridge does not know.
  virtual std::string className(ClassHandle cls) const = 0;
  virtual std::string className(ObjectHandle obj) const = 0;

 private:
  BridgeResult<BridgeValue> invoke(const Request& request);
  void trace(const std::string& fn, const nlohmann::ordered_json& args, const std::string& error) const;
};

// The process-wide bridge.
Bridge& bridge();
// Installs a bridge (null: a new default desktop bridge) and returns the previous one.
std::unique_ptr<Bridge> setBridge(std::unique_ptr<Bridge> next);

}  // namespace engine::android
