/*
 * Reads one pixel by position, flipping y so that 0 means the last stored row, and returns zeros
 * outside the image.
 */
#include "platform/render/renderer.h"

namespace engine::render {

Image::Pixel Image::atScreen(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  std::size_t row = static_cast<std::size_t>(height - 1 - y);
  const std::uint8_t* p = &rgba[(row * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace engine::render
