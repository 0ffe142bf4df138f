// Linear RGBA colour with components in 0..1, as authored in content files.
#pragma once

#include <cstdint>

namespace engine {

struct Color {
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

  constexpr bool operator==(const Color&) const = default;
  constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }

  static constexpr Color white() { return {1.f, 1.f, 1.f, 1.f}; }
  static constexpr Color black() { return {0.f, 0.f, 0.f, 1.f}; }
  static constexpr Color clear() { return {0.f, 0.f, 0.f, 0.f}; }

  // 0xRRGGBBAA, the packed form used by the colour utilities.
  static constexpr Color fromRgba8(std::uint32_t rgba) {
    return {static_cast<float>((rgba >> 24) & 0xffu) / 255.f, static_cast<float>((rgba >> 16) & 0xffu) / 255.f,
            static_cast<float>((rgba >> 8) & 0xffu) / 255.f, static_cast<float>(rgba & 0xffu) / 255.f};
  }
};

constexpr Color lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
