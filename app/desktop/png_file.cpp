/*
 * Writes four-byte pixels, width * 4 bytes to a row without padding, as a PNG through
 * stb_image_write, compiled here with internal linkage.
 */
#include "app/desktop/png_file.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include "stb/stb_image_write.h"

namespace app::desktop {

bool writePng(const std::string& path, const engine::render::Image& image) {
  if (image.empty()) return false;
  return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

}  // namespace app::desktop
