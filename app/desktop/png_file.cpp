#include "app/desktop/png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include "stb/stb_image_write.h"

namespace app::desktop {

bool writePng(const std::string& path, const engine::render::Image& image, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "could not write the screenshot '" + path + "': " + why;
    return false;
  };
  if (image.empty()) return fail("there is no picture to write");
  // Encoded in memory and written here, so that every write and the close are checked: a full
  // disk shows only at the flush.
  int length = 0;
  unsigned char* png = stbi_write_png_to_mem(image.rgba.data(), image.width * 4, image.width, image.height, 4, &length);
  if (!png) return fail("the picture could not be encoded");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    const int err = errno;
    std::free(png);
    return fail(std::strerror(err));
  }
  const bool written = std::fwrite(png, 1, static_cast<std::size_t>(length), file) == static_cast<std::size_t>(length);
  const int writeErr = errno;
  std::free(png);
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) return fail(std::strerror(!written ? writeErr : errno));
  return true;
}

}  // namespace app::desktop
