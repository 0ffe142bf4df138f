// componentCast<T>: dynamic_cast<T*> of a component, with each concrete type's answer kept.
//
// Lookups by type (Ref<T>, Object::get<T>, the finds) run in per-frame paths, and a failed
// dynamic_cast walks the class hierarchy comparing type names. A component's concrete type
// never changes, so whether it is a T is worked out once per concrete type and then read from a
// few remembered (type, answer) pairs: the cost of the check becomes a load of the type and a
// compare. (A component type has one Component base, so a T found once is found by a static
// cast.) Types reached from Component only through a virtual base keep the plain cast.
#pragma once

#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/core/component.h"

namespace engine {

namespace detail {
template <class T>
concept StaticallyCastableComponent = requires(Component* c) { static_cast<T*>(c); };

template <class T>
struct CastAnswers {
  static constexpr std::size_t kSize = 4;
  const std::type_info* types[kSize] = {};
  bool isA[kSize] = {};
  std::size_t next = 0;
};
}  // namespace detail

template <class T, class C>
  requires std::is_base_of_v<Component, std::remove_const_t<C>>
auto* componentCast(C* c) {
  using Out = std::conditional_t<std::is_const_v<C>, const T, T>;
  if (!c) return static_cast<Out*>(nullptr);
  if constexpr (std::is_base_of_v<T, Component>) {
    return static_cast<Out*>(c);
  } else if constexpr (detail::StaticallyCastableComponent<T>) {
    // Per thread, so that a cast made off the main thread never races the main thread's.
    thread_local detail::CastAnswers<T> answers;
    const std::type_info* type = &typeid(*c);
    for (std::size_t i = 0; i < answers.kSize; ++i)
      if (answers.types[i] == type) return answers.isA[i] ? static_cast<Out*>(c) : static_cast<Out*>(nullptr);
    Out* cast = dynamic_cast<Out*>(c);
    const std::size_t slot = answers.next++ % answers.kSize;
    answers.types[slot] = type;
    answers.isA[slot] = cast != nullptr;
    return cast;
  } else {
    return dynamic_cast<Out*>(c);
  }
}

}  // namespace engine
