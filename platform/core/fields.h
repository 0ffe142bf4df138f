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
//
// This header names the JSON type only: a component header that declares its fields needs no
// more. The readers and writers of each value type, and FieldList::add, are in field_traits.h,
// which the registry (the one caller of declareFields) and the readers of content include.
#pragma once

#include <algorithm>

#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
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

// Old-to-new handles of a copied subtree: pairs added while the copy is made, then sorted once
// (sort()) for the lookups; a copy of a dozen objects costs two lists, not a node per handle.
struct RefRemap {
  template <class Id>
  struct Pairs {
    std::vector<std::pair<Id, Id>> pairs;
    void add(Id original, Id copy) { pairs.emplace_back(original, copy); }
    void sort() {
      std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return before(a.first, b.first); });
    }
    // The copy of `original`, or none when it is not in the copied subtree.
    const Id* find(Id original) const {
      auto it = std::lower_bound(pairs.begin(), pairs.end(), original,
                                 [](const auto& pair, Id id) { return before(pair.first, id); });
      return it != pairs.end() && it->first == original ? &it->second : nullptr;
    }
    static bool before(Id a, Id b) { return a.index != b.index ? a.index < b.index : a.generation < b.generation; }
  };
  Pairs<ObjectId> objects;
  Pairs<ComponentId> components;
  void clear() {
    objects.pairs.clear();
    components.pairs.clear();
  }
};

template <class V, class Enable = void>
struct FieldTraits;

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
  nlohmann::json write(const Component& c) const;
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

  // Defined in field_traits.h.
  template <class V, class Owner>
  void add(std::string name, V Owner::*member);

 private:
  template <class V, class Owner>
  static bool readField(const FieldInfo& f, Component& c, const nlohmann::json& j, FieldReadContext& ctx, std::string* e);
  template <class V, class Owner>
  static nlohmann::json writeField(const FieldInfo& f, const Component& c);
  template <class V, class Owner>
  static void copyField(const FieldInfo& f, Component& dst, const Component& src, const RefRemap& m);

  std::vector<FieldInfo>& out_;
};

}  // namespace engine
