/*
 * Implements the field readers and writers that do not depend on a template parameter, and owns
 * the single component registry. Vectors, Euler angles and colours given as lists all pass through
 * one float reader, which checks length, kind and range. Object references are turned into engine
 * handles by the read context, which also loads templates. A reader that fails returns false and
 * leaves the reason in the error text.
 */
#include "platform/core/fields.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/field_traits.h"
#include "platform/core/registry.h"

namespace engine {

nlohmann::json FieldInfo::write(const Component& c) const { return writeFn(*this, c); }

namespace detail {

bool readFloats(const nlohmann::json& j, float* out, int count, std::string* error) {
  // The length is checked before anything is written, but a bad item later in the list leaves the
  // earlier ones already stored in `out`.
  if (!j.is_array() || static_cast<int>(j.size()) != count) {
    *error = "expected a list of " + std::to_string(count) + " numbers";
    return false;
  }
  for (int i = 0; i < count; ++i) {
    if (!j[static_cast<std::size_t>(i)].is_number()) {
      *error = "item " + std::to_string(i) + " is not a number";
      return false;
    }
    if (!json_number::toFloating(j[static_cast<std::size_t>(i)], &out[i])) {
      *error = "item " + std::to_string(i) + " (" + j[static_cast<std::size_t>(i)].dump() + ") is outside a float's range";
      return false;
    }
  }
  return true;
}

Object* objectFromId(ObjectId id) { return resolveObject(id); }

}  // namespace detail

static bool parseHex(const std::string& s, Color* out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // Alpha starts at 255, so a text of six digits is opaque. "#FF8000" gives 255, 128, 0, 255,
  // stored as 1, about 0.502, 0 and 1.
  unsigned v[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    unsigned x = 0;
    for (int k = 0; k < 2; ++k) {
      // Pair i starts at character 1 + 2i, past the '#': green, with i = 1, is read from
      // characters 3 and 4.
      char ch = s[1 + i * 2 + static_cast<std::size_t>(k)];
      int d = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10 : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10 : -1;
      if (d < 0) return false;
      x = x * 16 + static_cast<unsigned>(d);
    }
    v[i] = x;
  }
  *out = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
  return true;
}

bool FieldTraits<Color>::read(const nlohmann::json& j, Color& v, FieldReadContext&, std::string* e) {
  if (j.is_string()) {
    if (parseHex(j.get<std::string>(), &v)) return true;
    *e = "expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\"";
    return false;
  }
  // Three numbers need their own branch because the float reader accepts only the exact count;
  // alpha is then 1.
  if (j.is_array() && j.size() == 3) {
    float c[3];
    if (!detail::readFloats(j, c, 3, e)) return false;
    v = {c[0], c[1], c[2], 1.f};
    return true;
  }
  // The reader's message speaks only of four numbers, so it is replaced by one that lists the
  // accepted forms.
  if (!detail::readFloats(j, &v.r, 4, e)) {
    *e = "expected a colour as [r, g, b], [r, g, b, a] or \"#RRGGBB\"";
    return false;
  }
  return true;
}

bool FieldTraits<ObjectRef>::read(const nlohmann::json& j, ObjectRef& v, FieldReadContext& ctx, std::string* e) {
  if (j.is_null()) {
    v = ObjectRef();
    return true;
  }
  if (j.is_object() && j.contains("ref") && j["ref"].is_number_integer()) {
    ObjectId id;
    if (!ctx.resolveObject(j["ref"].get<long long>(), &id)) {
      *e = "reference " + std::to_string(j["ref"].get<long long>()) + " names no object in this file";
      return false;
    }
    v = ObjectRef(id);
    return true;
  }
  if (j.is_object() && j.contains("template") && j["template"].is_string()) {
    ObjectId id;
    if (!ctx.loadTemplate(j["template"].get<std::string>(), &id, e)) return false;
    v = ObjectRef(id);
    return true;
  }
  *e = "expected {\"ref\": id}, {\"template\": \"file.json\"} or null";
  return false;
}

nlohmann::json FieldTraits<ObjectRef>::write(const ObjectRef& v) {
  Object* o = v.get();
  // A reference that yields no object is written as null, just like an empty one.
  if (!o) return nullptr;
  return o->path();
}

ComponentRegistry& ComponentRegistry::global() {
  // Built on the first call, so static initialisers in other files can use it whatever order they
  // run in.
  static ComponentRegistry registry;
  return registry;
}

}  // namespace engine
