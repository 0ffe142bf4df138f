/*
 * Passes rows to the encoder as tightly packed RGBA, width * 4 bytes each, and refuses an empty
 * image.
 */
#include "png_file.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb/stb_image_write.h"

namespace sample {

bool writePng(const std::string& path, const engine::render::Image& image) {
  if (image.empty()) return false;
  return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

}  // namespace sample
