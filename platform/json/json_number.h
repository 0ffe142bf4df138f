// Numbers taken from JSON files, checked in the type in which they are kept.
//
// A JSON number may be any size: a float field given 1e39 would hold infinity and a 32-bit
// field given 3e9 would wrap. Every reader of an authored or stored file goes through these,
// so that an out-of-range number is an error naming the field rather than a silent NaN, an
// infinity or a wrapped count later in the game.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace engine::json_number {

// A JSON number that is finite and within the range of T (float or double). Values smaller
// than T's smallest step round to zero, as they would in any arithmetic.
template <class T, class Json = nlohmann::json>
[[nodiscard]] bool toFloating(const Json& j, T* out) {
  static_assert(std::is_floating_point_v<T>);
  if (!j.is_number()) return false;
  const double v = j.template get<double>();
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max())) return false;
  *out = static_cast<T>(v);
  return true;
}

// A JSON whole number within the range of T (any integral type but bool).
template <class T, class Json = nlohmann::json>
[[nodiscard]] bool toWhole(const Json& j, T* out) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
  if (j.is_number_unsigned()) {
    const std::uint64_t v = j.template get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
    *out = static_cast<T>(v);
    return true;
  }
  if (!j.is_number_integer()) return false;
  const std::int64_t v = j.template get<std::int64_t>();
  if constexpr (std::is_signed_v<T>) {
    if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
      return false;
  } else {
    if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
  }
  *out = static_cast<T>(v);
  return true;
}

}  // namespace engine::json_number
