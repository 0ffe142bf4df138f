// Authored fields: each component type declares its fields once, by name and member.
//
// That one declaration serves the scene loader (reading JSON), the copier (copying a template's
// values and remapping references into the copy) and the trace (writing values). A component
// type declares them in a static function:
//
//   static void declareFields(engine::FieldList<Player>& f) {
//     f.add("speed", &Player::speed);
//     f.add("glove", &Player::glove);
//   }
//
// The default of a field is the member's initial value. Supported value types: bool, int,
// float, double, std::string, Vec2, Vec3, Vec4, Color, Quat (as Euler degrees), enums (as
// integers), ObjectRef, Ref<T>, and std::vector of any of these.
#pragma once

#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/json/json_number.h"
#include "platform/core/refs.h"
#include "platform/math/color.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace engine {

// What a field reader needs from the loader: local ids resolved to engine handles, and
// templates loaded from their files.
class FieldReadContext {
 public:
  virtual ~FieldReadContext() = default;
  virtual bool resolveObject(long long localId, ObjectId* out) = 0;
  // A local id of a component, or of an object (then `pick` chooses a component on it).
  virtual bool resolveComponent(long long localId, Component* (*pick)(Object&), ComponentId* out) = 0;
  virtual bool loadTemplate(const std::string& file, ObjectId* out, std::string* error) = 0;
};

// Old-to-new handles of a copied subtree.
struct RefRemap {
  std::unordered_map<ObjectId, ObjectId> objects;
  std::unordered_map<ComponentId, ComponentId> components;
};

template <class V, class Enable = void>
struct FieldTraits;

namespace detail {
bool readFloats(const nlohmann::json& j, float* out, int count, std::string* error);
Object* objectFromId(ObjectId id);
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static constexpr const char* label = "bool";
  static bool read(const nlohmann::json& j, bool& v, FieldReadContext&, std::string* e) {
    if (!j.is_boolean()) return (*e = "expected true or false", false);
    v = j.get<bool>();
    return true;
  }
  static nlohmann::json write(const bool& v) { return v; }
  static void remap(bool&, const RefRemap&) {}
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static constexpr const char* label = "int";
  static bool read(const nlohmann::json& j, V& v, FieldReadContext&, std::string* e) {
    if (!j.is_number_integer()) return (*e = "expected a whole number", false);
    if (!json_number::toWhole(j, &v))
      return (*e = "the whole number " + j.dump() + " is outside the field's range", false);
    return true;
  }
  static nlohmann::json write(const V& v) { return v; }
  static void remap(V&, const RefRemap&) {}
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_floating_point_v<V>>> {
  static constexpr const char* label = "float";
  static bool read(const nlohmann::json& j, V& v, FieldReadContext&, std::string* e) {
    if (!j.is_number()) return (*e = "expected a number", false);
    if (!json_number::toFloating(j, &v)) return (*e = "the number " + j.dump() + " is outside the field's range", false);
    return true;
  }
  static nlohmann::json write(const V& v) { return v; }
  static void remap(V&, const RefRemap&) {}
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_enum_v<V>>> {
  static constexpr const char* label = "enum";
  static bool read(const nlohmann::json& j, V& v, FieldReadContext&, std::string* e) {
    if (!j.is_number_integer()) return (*e = "expected the enumeration's value as a whole number", false);
    std::underlying_type_t<V> raw{};
    if (!json_number::toWhole(j, &raw))
      return (*e = "the enumeration's value " + j.dump() + " is outside its range", false);
    v = static_cast<V>(raw);
    return true;
  }
  static nlohmann::json write(const V& v) { return static_cast<int>(v); }
  static void remap(V&, const RefRemap&) {}
};

template <>
struct FieldTraits<std::string> {
  static constexpr const char* label = "text";
  static bool read(const nlohmann::json& j, std::string& v, FieldReadContext&, std::string* e) {
    if (!j.is_string()) return (*e = "expected a text", false);
    v = j.get<std::string>();
    return true;
  }
  static nlohmann::json write(const std::string& v) { return v; }
  static void remap(std::string&, const RefRemap&) {}
};

template <>
struct FieldTraits<Vec2> {
  static constexpr const char* label = "vec2";
  static bool read(const nlohmann::json& j, Vec2& v, FieldReadContext&, std::string* e) {
    return detail::readFloats(j, &v.x, 2, e);
  }
  static nlohmann::json write(const Vec2& v) { return {v.x, v.y}; }
  static void remap(Vec2&, const RefRemap&) {}
};

template <>
struct FieldTraits<Vec3> {
  static constexpr const char* label = "vec3";
  static bool read(const nlohmann::json& j, Vec3& v, FieldReadContext&, std::string* e) {
    return detail::readFloats(j, &v.x, 3, e);
  }
  static nlohmann::json write(const Vec3& v) { return {v.x, v.y, v.z}; }
  static void remap(Vec3&, const RefRemap&) {}
};

template <>
struct FieldTraits<Vec4> {
  static constexpr const char* label = "vec4";
  static bool read(const nlohmann::json& j, Vec4& v, FieldReadContext&, std::string* e) {
    return detail::readFloats(j, &v.x, 4, e);
  }
  static nlohmann::json write(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
  static void remap(Vec4&, const RefRemap&) {}
};

// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
  static constexpr const char* label = "color";
  static bool read(const nlohmann::json& j, Color& v, FieldReadContext&, std::string* e);
  static nlohmann::json write(const Color& v) { return {v.r, v.g, v.b, v.a}; }
  static void remap(Color&, const RefRemap&) {}
};

template <>
struct FieldTraits<Quat> {
  static constexpr const char* label = "euler";
  static bool read(const nlohmann::json& j, Quat& v, FieldReadContext&, std::string* e) {
    Vec3 d;
    if (!detail::readFloats(j, &d.x, 3, e)) return false;
    v = Quat::euler(d);
    return true;
  }
  static nlohmann::json write(const Quat& v) {
    Vec3 d = v.eulerAngles();
    return {d.x, d.y, d.z};
  }
  static void remap(Quat&, const RefRemap&) {}
};

// {"ref": LOCAL_ID} for an object of the same file, {"template": "path.json"} for a template,
// or null for none.
template <>
struct FieldTraits<ObjectRef> {
  static constexpr const char* label = "object";
  static bool read(const nlohmann::json& j, ObjectRef& v, FieldReadContext& ctx, std::string* e);
  static nlohmann::json write(const ObjectRef& v);
  static void remap(ObjectRef& v, const RefRemap& m) {
    auto it = m.objects.find(v.id());
    if (it != m.objects.end()) v = ObjectRef(it->second);
  }
};

// {"ref": LOCAL_ID} of a component, or of an object whose first T is taken; null for none.
template <class T>
struct FieldTraits<Ref<T>> {
  static constexpr const char* label = "component";
  static bool read(const nlohmann::json& j, Ref<T>& v, FieldReadContext& ctx, std::string* e) {
    if (j.is_null()) return (v = Ref<T>(), true);
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_number_integer())
      return (*e = "expected {\"ref\": id} or null", false);
    ComponentId id;
    if (!ctx.resolveComponent(j["ref"].get<long long>(), &pickFirst, &id))
      return (*e = "reference " + std::to_string(j["ref"].get<long long>()) + " names no component of the right type in this file", false);
    if (!componentCast<T>(detail::resolveComponent(id)))
      return (*e = "reference " + std::to_string(j["ref"].get<long long>()) + " is a component of another type", false);
    v = Ref<T>(id);
    return true;
  }
  static nlohmann::json write(const Ref<T>& v) {
    if (v.id().isNone()) return nullptr;
    return {{"component", v.id().index}};
  }
  static void remap(Ref<T>& v, const RefRemap& m) {
    auto it = m.components.find(v.id());
    if (it != m.components.end()) v = Ref<T>(it->second);
  }
  static Component* pickFirst(Object& o);
};

template <class V>
struct FieldTraits<std::vector<V>> {
  static constexpr const char* label = "list";
  static bool read(const nlohmann::json& j, std::vector<V>& v, FieldReadContext& ctx, std::string* e) {
    if (!j.is_array()) return (*e = "expected a list", false);
    std::vector<V> out(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      std::string inner;
      if (!FieldTraits<V>::read(j[i], out[i], ctx, &inner)) return (*e = "item " + std::to_string(i) + ": " + inner, false);
    }
    v = std::move(out);
    return true;
  }
  static nlohmann::json write(const std::vector<V>& v) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& x : v) a.push_back(FieldTraits<V>::write(x));
    return a;
  }
  static void remap(std::vector<V>& v, const RefRemap& m) {
    for (auto& x : v) FieldTraits<V>::remap(x, m);
  }
};

// One declared field: its name and what reads, writes and copies it. The three steps are plain
// functions of the field's (component, value) types that find the member through `member`: a
// declaration costs the program three small functions per pair of types, where a wrapped
// callable per step cost several each (the browser page counts every byte of code).
struct FieldInfo {
  // Any pointer to a data member has one size and can be copied bytewise; it is read back only
  // by the functions made for its own type.
  using AnyMember = int Component::*;

  std::string name;
  std::string typeLabel;

  bool read(Component& c, const nlohmann::json& j, FieldReadContext& ctx, std::string* error) const {
    return readFn(*this, c, j, ctx, error);
  }
  nlohmann::json write(const Component& c) const { return writeFn(*this, c); }
  void copy(Component& dst, const Component& src, const RefRemap& remap) const { copyFn(*this, dst, src, remap); }

  template <class V, class Owner>
  V Owner::*memberAs() const {
    V Owner::*m;
    static_assert(sizeof(m) == sizeof(AnyMember), "pointers to data members differ in size");
    std::memcpy(&m, member, sizeof(m));
    return m;
  }

  bool (*readFn)(const FieldInfo&, Component&, const nlohmann::json&, FieldReadContext&, std::string*) = nullptr;
  nlohmann::json (*writeFn)(const FieldInfo&, const Component&) = nullptr;
  void (*copyFn)(const FieldInfo&, Component&, const Component&, const RefRemap&) = nullptr;
  alignas(AnyMember) unsigned char member[sizeof(AnyMember)] = {};
};

template <class C>
class FieldList {
 public:
  explicit FieldList(std::vector<FieldInfo>& out) : out_(out) {}

  template <class V, class Owner>
  void add(std::string name, V Owner::*member) {
    static_assert(std::is_base_of_v<Owner, C>, "the member must belong to the component or a base");
    static_assert(sizeof(member) == sizeof(FieldInfo::AnyMember), "pointers to data members differ in size");
    FieldInfo f;
    f.name = std::move(name);
    f.typeLabel = FieldTraits<V>::label;
    std::memcpy(f.member, &member, sizeof(member));
    f.readFn = &readField<V, Owner>;
    f.writeFn = &writeField<V, Owner>;
    f.copyFn = &copyField<V, Owner>;
    out_.push_back(std::move(f));
  }

 private:
  template <class V, class Owner>
  static bool readField(const FieldInfo& f, Component& c, const nlohmann::json& j, FieldReadContext& ctx, std::string* e) {
    return FieldTraits<V>::read(j, static_cast<C&>(c).*f.memberAs<V, Owner>(), ctx, e);
  }
  template <class V, class Owner>
  static nlohmann::json writeField(const FieldInfo& f, const Component& c) {
    return FieldTraits<V>::write(static_cast<const C&>(c).*f.memberAs<V, Owner>());
  }
  template <class V, class Owner>
  static void copyField(const FieldInfo& f, Component& dst, const Component& src, const RefRemap& m) {
    V value = static_cast<const C&>(src).*f.memberAs<V, Owner>();
    FieldTraits<V>::remap(value, m);
    static_cast<C&>(dst).*f.memberAs<V, Owner>() = std::move(value);
  }

  std::vector<FieldInfo>& out_;
};

}  // namespace engine

#include "platform/core/object.h"

template <class T>
engine::Component* engine::FieldTraits<engine::Ref<T>>::pickFirst(Object& o) {
  return o.get<T>();
}
