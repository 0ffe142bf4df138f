// The readers, writers and remappers of each field value type, and FieldList::add.
//
// Reading checks a value against its type (numbers within the member's range, lists of the
// right length, references that name something of the right type in the same file) and says
// what is wrong in the error; writing gives the value as the trace shows it; remapping points
// references into a copied subtree at the copy.
#pragma once

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/fields.h"
#include "platform/json/json_number.h"

namespace engine {

namespace detail {
// Fills `count` consecutive floats starting at `out`. The vector readers pass the address of `x`,
// so the members of those types must stay floats in list order.
bool readFloats(const nlohmann::json& j, float* out, int count, std::string* error);
Object* objectFromId(ObjectId id);
}  // namespace detail

// FieldTraits is only declared in fields.h, so a field of a type with no specialisation here does
// not compile. Each one supplies the same four members, and FieldList::add binds to them by the
// member's type. `remap` is empty for types that hold no reference.
template <>
struct FieldTraits<bool> {
  static constexpr const char* label = "bool";
  static bool read(const nlohmann::json& j, bool& v, FieldReadContext&, std::string* e) {
    // The comma expression stores the message and then yields false, so every refusal fills the
    // error. The numbers 0 and 1 are not taken as booleans.
    if (!j.is_boolean()) return (*e = "expected true or false", false);
    v = j.get<bool>();
    return true;
  }
  static nlohmann::json write(const bool& v) { return v; }
  static void remap(bool&, const RefRemap&) {}
};

// bool counts as an integral type in C++, so it is excluded here and keeps its own reader above.
template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static constexpr const char* label = "int";
  static bool read(const nlohmann::json& j, V& v, FieldReadContext&, std::string* e) {
    // The JSON library goes by how the number was written: 3 is an integer, while 3.0 is a
    // floating-point number and is refused.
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
    // Integers pass this test too, so an author may write 3 for a float field.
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
    // The number is converted to the enum's underlying type first, so the range that counts is
    // that type's and not the list of enumerators.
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
  // A braced list of plain numbers becomes a JSON array, the same shape that `read` takes.
  static nlohmann::json write(const Vec2& v) { return {v.x, v.y}; }
  static void remap(Vec2&, const RefRemap&) {}
};

template <>
struct FieldTraits<Vec3> {
  static constexpr const char* label = "vec3";
  static bool read(const nlohmann::json& j, Vec3& v, FieldReadContext&, std::string* e) {
    // The length must match exactly: [1, 2] is refused rather than padded with a zero.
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
  // Four numbers are written even when the colour was authored as three numbers or as hex text.
  static nlohmann::json write(const Color& v) { return {v.r, v.g, v.b, v.a}; }
  static void remap(Color&, const RefRemap&) {}
};

template <>
struct FieldTraits<Quat> {
  static constexpr const char* label = "euler";
  static bool read(const nlohmann::json& j, Quat& v, FieldReadContext&, std::string* e) {
    // The angles go into a local first, so a bad list leaves the field's rotation as it was.
    Vec3 d;
    if (!detail::readFloats(j, &d.x, 3, e)) return false;
    v = Quat::euler(d);
    return true;
  }
  static nlohmann::json write(const Quat& v) {
    // The angles are worked out again from the rotation, so they may differ from the authored ones
    // while describing the same turn.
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
  // A reference to an object outside the copied subtree has no pair in the map and keeps its
  // target. The lookup is a binary search, so the map must be sorted before this runs.
  static void remap(ObjectRef& v, const RefRemap& m) {
    if (const ObjectId* copy = m.objects.find(v.id())) v = ObjectRef(*copy);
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
    // `pickFirst` serves the case where the id names an object. It is passed as a plain function
    // pointer because the context is an abstract class that knows nothing of T.
    if (!ctx.resolveComponent(j["ref"].get<long long>(), &pickFirst, &id))
      return (*e = "reference " + std::to_string(j["ref"].get<long long>()) + " names no component of the right type in this file", false);
    // An id that names a component directly has not been through `pickFirst`, so its type is
    // checked here. The field is assigned only after both checks pass.
    if (!componentCast<T>(detail::resolveComponent(id)))
      return (*e = "reference " + std::to_string(j["ref"].get<long long>()) + " is a component of another type", false);
    v = Ref<T>(id);
    return true;
  }
  static nlohmann::json write(const Ref<T>& v) {
    if (v.id().isNone()) return nullptr;
    // The doubled braces make an object with one key, such as {"component": 7}. This is the
    // trace's form; `read` expects "ref" with a local id instead.
    return {{"component", v.id().index}};
  }
  static void remap(Ref<T>& v, const RefRemap& m) {
    if (const ComponentId* copy = m.components.find(v.id())) v = Ref<T>(*copy);
  }
  static Component* pickFirst(Object& o);
};

template <class V>
struct FieldTraits<std::vector<V>> {
  static constexpr const char* label = "list";
  static bool read(const nlohmann::json& j, std::vector<V>& v, FieldReadContext& ctx, std::string* e) {
    if (!j.is_array()) return (*e = "expected a list", false);
    // Items are read into a new list that replaces the field's value only when all of them
    // succeed, so a failure leaves the old list whole.
    std::vector<V> out(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      std::string inner;
      // Reading stops at the first bad item, and its place is put before the inner message. In a
      // list of vec2, a text as the first number of the third item gives "item 2: item 0 is not a
      // number".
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


template <class C>
template <class V, class Owner>
void FieldList<C>::add(std::string name, V Owner::*member) {
  static_assert(std::is_base_of_v<Owner, C>, "the member must belong to the component or a base");
  static_assert(sizeof(member) == sizeof(FieldInfo::AnyMember), "pointers to data members differ in size");
  FieldInfo f;
  f.name = std::move(name);
  f.typeLabel = FieldTraits<V>::label;
  // The bytes lose their type here. The three functions below are instantiated with the same V and
  // Owner, which is what lets `memberAs` restore the pointer correctly; keep these types in step.
  std::memcpy(f.member, &member, sizeof(member));
  f.readFn = &readField<V, Owner>;
  f.writeFn = &writeField<V, Owner>;
  f.copyFn = &copyField<V, Owner>;
  out_.push_back(std::move(f));
}

template <class C>
template <class V, class Owner>
bool FieldList<C>::readField(const FieldInfo& f, Component& c, const nlohmann::json& j, FieldReadContext& ctx,
                             std::string* e) {
  // The cast is unchecked, so the component passed in must really be a C.
  return FieldTraits<V>::read(j, static_cast<C&>(c).*f.memberAs<V, Owner>(), ctx, e);
}

template <class C>
template <class V, class Owner>
nlohmann::json FieldList<C>::writeField(const FieldInfo& f, const Component& c) {
  return FieldTraits<V>::write(static_cast<const C&>(c).*f.memberAs<V, Owner>());
}

template <class C>
template <class V, class Owner>
void FieldList<C>::copyField(const FieldInfo& f, Component& dst, const Component& src, const RefRemap& m) {
  // The value is copied before remapping, so the source, often a template, keeps its own
  // references. Only the copy is pointed at the new subtree.
  V value = static_cast<const C&>(src).*f.memberAs<V, Owner>();
  FieldTraits<V>::remap(value, m);
  static_cast<C&>(dst).*f.memberAs<V, Owner>() = std::move(value);
}

}  // namespace engine

#include "platform/core/object.h"

template <class T>
engine::Component* engine::FieldTraits<engine::Ref<T>>::pickFirst(Object& o) {
  return o.get<T>();
}
