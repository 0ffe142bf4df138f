/*
 * Funnels typed calls into Java through one checked path. A typed call such as callInt packs a
 * Request and passes it to invoke(), which refuses a null target, lets the implementation's
 * doInvoke do the work, checks the kind of the answer and traces the outcome. as<T>() or status()
 * then gives the caller its typed result, with any error carried along. Opening and releasing
 * handles bypass invoke() and go to their own hooks, also traced. bridge() and setBridge() share
 * one owning pointer.
 */
#include "platform/android/bridge.h"

#include "platform/android/desktop_bridge.h"
#include "platform/core/engine.h"

namespace engine::android {
namespace {

// Built at first use, so it does not depend on the order in which globals are initialised. The
// pointer is null only inside setBridge, between the move out and the assignment.
std::unique_ptr<Bridge>& current() {
  static std::unique_ptr<Bridge> b = std::make_unique<DesktopBridge>();
  return b;
}

// Moves a failure to another result type. The error and exception name are kept, so the caller's
// threw() still works; the value is a default T.
template <class T>
BridgeResult<T> failed(const BridgeResult<BridgeValue>& r) {
  return BridgeResult<T>{T{}, r.error, r.exception};
}

BridgeStatus status(const BridgeResult<BridgeValue>& r) { return BridgeStatus{r.error, r.exception}; }

// Three outcomes: a failure is passed on, a value of type T is copied out, and a null becomes a
// successful default T. So callString gives "" for a Java null, and callObject gives a handle that
// tests false.
template <class T>
BridgeResult<T> as(const BridgeResult<BridgeValue>& r) {
  if (!r.ok()) return failed<T>(r);
  if (const T* v = std::get_if<T>(&r.value)) return BridgeResult<T>{*v, {}, {}};
  return BridgeResult<T>{};  // null object or string; invoke() has checked the kind
}

}  // namespace

bool exceptionMatches(const std::string& thrown, const std::string& wanted) {
  // An empty `thrown` means the failure was no Java exception. Without this test two empty names
  // would compare equal and count as a match.
  if (thrown.empty() || wanted.empty()) return false;
  if (thrown == wanted) return true;
  const auto cut = thrown.find_last_of(".$");
  // The whole tail must equal `wanted`. For
  // "android.content.pm.PackageManager$NameNotFoundException" the cut is at '$', so
  // "NameNotFoundException" matches but "PackageManager$NameNotFoundException" does not.
  return cut != std::string::npos && thrown.compare(cut + 1, std::string::npos, wanted) == 0;
}

const char* valueKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Void: return "void";
    case ValueKind::Bool: return "boolean";
    case ValueKind::Int: return "int";
    case ValueKind::Long: return "long";
    case ValueKind::Float: return "float";
    case ValueKind::String: return "String";
    case ValueKind::Object: return "Object";
  }
  return "void";
}

// The case numbers are positions in the BridgeValue variant, so reordering its alternatives means
// changing them too. Position 0, monostate, falls to the default: null and "no result" are both
// Void.
ValueKind kindOf(const BridgeValue& value) {
  switch (value.index()) {
    case 1: return ValueKind::Bool;
    case 2: return ValueKind::Int;
    case 3: return ValueKind::Long;
    case 4: return ValueKind::Float;
    case 5: return ValueKind::String;
    case 6: return ValueKind::Object;
    default: return ValueKind::Void;
  }
}

void Bridge::trace(const std::string& fn, const nlohmann::ordered_json& args, const std::string& error) const {
  Engine* e = Engine::current();
  if (!e || !e->trace().enabled()) return;
  nlohmann::ordered_json fields = {{"svc", "android"}, {"fn", fn}, {"args", args}};
  if (!error.empty()) fields["error"] = error;
  e->trace().emit("call", fields);
}

BridgeResult<ClassHandle> Bridge::openClass(const std::string& name) {
  // The open comes before the trace so that the line can carry its error.
  auto r = doOpenClass(name);
  trace("openClass", nlohmann::ordered_json::array({name}), r.error);
  return r;
}

void Bridge::release(ClassHandle cls) {
  if (!cls) return;
  // The class name is read before doRelease, because the implementation may forget the handle
  // there.
  trace("release", nlohmann::ordered_json::array({className(cls)}), {});
  doRelease(cls);
}

void Bridge::release(ObjectHandle obj) {
  if (!obj) return;
  trace("release", nlohmann::ordered_json::array({nlohmann::ordered_json{{"object", className(obj)}}}), {});
  doRelease(obj);
}

// Runs a request from start to finish. Failures found here and failures from doInvoke come back in
// the same form, so the typed calls need no checks of their own.
BridgeResult<BridgeValue> Bridge::invoke(const Request& request) {
  // The call's name and its arguments as JSON are made only for a trace line or an error: a
  // call made every few frames (a vibration) costs no text otherwise.
  auto functionName = [&] {
    std::string owner;
    switch (request.target) {
      case Target::StaticField:
      case Target::StaticMethod: owner = className(request.cls); break;
      case Target::Method: owner = className(request.obj); break;
      case Target::Constructor: owner = request.className; break;
    }
    // A constructor has no member name and is written as in the JVM, for example
    // "android.content.Intent.<init>".
    return owner + "." + (request.target == Target::Constructor ? "<init>" : request.member);
  };
  Engine* running = Engine::current();
  const bool tracing = running && running->trace().enabled();

  const std::string fn = tracing ? functionName() : std::string();
  nlohmann::ordered_json args;
  if (tracing) args = nlohmann::ordered_json::array();
  for (std::size_t i = 0; tracing && i < request.args->size(); ++i) {
    const BridgeValue& a = (*request.args)[i];
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::monostate>) args.push_back(nullptr);
          else if constexpr (std::is_same_v<V, ObjectHandle>) args.push_back({{"object", className(v)}});
          else if constexpr (std::is_same_v<V, float>) args.push_back(static_cast<double>(v));
          else args.push_back(v);
        },
        a);
  }

  BridgeResult<BridgeValue> r;
  // Null targets stop here, so doInvoke does not see them. A null object also names the Java
  // exception, so threw("NullPointerException") holds; a null class handle gives an error text
  // alone.
  if (request.target == Target::Method && !request.obj) {
    r.error = "call of " + request.member + " on a null object";
    r.exception = "java.lang.NullPointerException";
  } else if ((request.target == Target::StaticField || request.target == Target::StaticMethod) && !request.cls) {
    r.error = "no class for " + request.member + ": the class handle is none";
  } else {
    r = doInvoke(request);
  }
  if (r.ok()) {
    const ValueKind got = kindOf(r.value);
    const bool nullable = request.returns == ValueKind::Object || request.returns == ValueKind::String;
    // Kinds must match exactly, without widening: a long where an int was asked for is an error.
    // Null passes only for String and Object, and a request for Void accepts whatever comes back.
    const bool fits = request.returns == ValueKind::Void || got == request.returns || (nullable && got == ValueKind::Void);
    if (!fits)
      r = BridgeResult<BridgeValue>{{}, (tracing ? fn : functionName()) + " gave a " + valueKindName(got) + " where a " +
                                            valueKindName(request.returns) + " was asked for", {}};
  }
  // Traced after the kind check, so the line shows the same error the caller receives.
  if (tracing) trace(fn, args, r.error);
  return r;
}

BridgeResult<ObjectHandle> Bridge::getStaticObject(ClassHandle cls, const std::string& field) {
  // The request keeps only a pointer to its arguments, so the empty list needs a name and must
  // outlive invoke().
  const BridgeArgs none;
  return as<ObjectHandle>(invoke({Target::StaticField, cls, {}, {}, field, &none, ValueKind::Object}));
}

BridgeResult<std::int32_t> Bridge::getStaticInt(ClassHandle cls, const std::string& field) {
  const BridgeArgs none;
  return as<std::int32_t>(invoke({Target::StaticField, cls, {}, {}, field, &none, ValueKind::Int}));
}

BridgeResult<ObjectHandle> Bridge::callStaticObject(ClassHandle cls, const std::string& method, const BridgeArgs& args) {
  return as<ObjectHandle>(invoke({Target::StaticMethod, cls, {}, {}, method, &args, ValueKind::Object}));
}

BridgeResult<std::int32_t> Bridge::callStaticInt(ClassHandle cls, const std::string& method, const BridgeArgs& args) {
  return as<std::int32_t>(invoke({Target::StaticMethod, cls, {}, {}, method, &args, ValueKind::Int}));
}

// Asking for Void means a method that does return something can be called too; its result is
// dropped.
BridgeStatus Bridge::callStatic(ClassHandle cls, const std::string& method, const BridgeArgs& args) {
  return status(invoke({Target::StaticMethod, cls, {}, {}, method, &args, ValueKind::Void}));
}

BridgeResult<ObjectHandle> Bridge::callObject(ObjectHandle obj, const std::string& method, const BridgeArgs& args) {
  return as<ObjectHandle>(invoke({Target::Method, {}, obj, {}, method, &args, ValueKind::Object}));
}

BridgeStatus Bridge::call(ObjectHandle obj, const std::string& method, const BridgeArgs& args) {
  return status(invoke({Target::Method, {}, obj, {}, method, &args, ValueKind::Void}));
}

BridgeResult<std::int32_t> Bridge::callInt(ObjectHandle obj, const std::string& method, const BridgeArgs& args) {
  return as<std::int32_t>(invoke({Target::Method, {}, obj, {}, method, &args, ValueKind::Int}));
}

BridgeResult<std::int64_t> Bridge::callLong(ObjectHandle obj, const std::string& method, const BridgeArgs& args) {
  return as<std::int64_t>(invoke({Target::Method, {}, obj, {}, method, &args, ValueKind::Long}));
}

BridgeResult<bool> Bridge::callBool(ObjectHandle obj, const std::string& method, const BridgeArgs& args) {
  return as<bool>(invoke({Target::Method, {}, obj, {}, method, &args, ValueKind::Bool}));
}

BridgeResult<std::string> Bridge::callString(ObjectHandle obj, const std::string& method, const BridgeArgs& args) {
  return as<std::string>(invoke({Target::Method, {}, obj, {}, method, &args, ValueKind::String}));
}

// Takes the class by name, so no class handle has to be opened or released for it.
BridgeResult<ObjectHandle> Bridge::newObject(const std::string& className, const BridgeArgs& args) {
  return as<ObjectHandle>(invoke({Target::Constructor, {}, {}, className, {}, &args, ValueKind::Object}));
}

// The reference is good until setBridge replaces the bridge and the old one is destroyed, so fetch
// it anew rather than keep it.
Bridge& bridge() { return *current(); }

// The old bridge is moved out before the new one goes in. Ownership passes to the caller: dropping
// the return value destroys the old bridge, and keeping it allows it to be installed again.
std::unique_ptr<Bridge> setBridge(std::unique_ptr<Bridge> next) {
  std::unique_ptr<Bridge> previous = std::move(current());
  current() = next ? std::move(next) : std::make_unique<DesktopBridge>();
  return previous;
}

}  // namespace engine::android
