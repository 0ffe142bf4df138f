// Comparing a pixel read back from the renderer with the colour it should have.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/math/color.h"
#include "platform/render/renderer.h"

namespace sample {

inline int channel(float v) { return static_cast<int>(v * 255.f + 0.5f); }

// Each of red, green and blue within `tolerance` steps of 255 of the expected colour's.
inline ::testing::AssertionResult near(engine::render::Image::Pixel p, engine::Color expected, int tolerance) {
  int dr = std::abs(p.r - channel(expected.r)), dg = std::abs(p.g - channel(expected.g)),
      db = std::abs(p.b - channel(expected.b));
  if (dr <= tolerance && dg <= tolerance && db <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ") is not ("
                                       << channel(expected.r) << ", " << channel(expected.g) << ", "
                                       << channel(expected.b) << ")";
}

}  // namespace sample
