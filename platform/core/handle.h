// Weak handles to engine-owned objects and components.
//
// A handle is an index into the engine's slot table plus the generation the slot had when the
// handle was made. Destroying an object bumps its slot's generation, so every old handle to it
// tests as none from then on ("the engine's test against none"). A zeroed handle is none.
// Handles are plain values; they never keep anything alive.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

struct SlotId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 is never a live generation

  constexpr bool isNone() const { return generation == 0; }
  constexpr bool operator==(const SlotId&) const = default;
};

struct ObjectId : SlotId {};
struct ComponentId : SlotId {};

}  // namespace engine

template <>
struct std::hash<engine::ObjectId> {
  std::size_t operator()(const engine::ObjectId& id) const noexcept {
    return (std::size_t(id.index) << 20) ^ id.generation;
  }
};
template <>
struct std::hash<engine::ComponentId> {
  std::size_t operator()(const engine::ComponentId& id) const noexcept {
    return (std::size_t(id.index) << 20) ^ id.generation;
  }
};
