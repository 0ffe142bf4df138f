// The component registry: type names to factories and field declarations.
//
// Content files name component types; the registry makes them and knows their fields. Each
// layer registers its own types in one function (registerPlatformComponents, and so on),
// called by the front-end at start; nothing registers itself from a static initialiser.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/field_traits.h"

namespace engine {

struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  const FieldInfo* field(std::string_view fieldName) const {
    for (const auto& f : fields)
      if (f.name == fieldName) return &f;
    return nullptr;
  }
};

template <class T>
concept DeclaresFields = requires(FieldList<T>& f) { T::declareFields(f); };

class ComponentRegistry {
 public:
  template <class T>
  void add() {
    ComponentType type;
    type.name = std::string(T::kTypeName);
    type.create = []() -> std::unique_ptr<Component> {
      auto made = std::make_unique<T>();
      made->setOverriddenSteps(overriddenSteps<T>());
      return made;
    };
    if constexpr (DeclaresFields<T>) {
      FieldList<T> list(type.fields);
      T::declareFields(list);
    }
    types_[type.name] = std::move(type);
  }
  const ComponentType* find(std::string_view name) const {
    auto it = types_.find(std::string(name));
    return it == types_.end() ? nullptr : &it->second;
  }
  const std::map<std::string, ComponentType>& all() const { return types_; }

  // The registry that the running program uses.
  static ComponentRegistry& global();

 private:
  std::map<std::string, ComponentType> types_;
};

}  // namespace engine
