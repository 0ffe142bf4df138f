// Screenshots as PNG files.
#pragma once

#include <string>

#include "platform/render/renderer.h"

namespace app::desktop {

// False when the image is empty or the file cannot be written, with *error (may be null)
// naming the file and the reason.
[[nodiscard]] bool writePng(const std::string& path, const engine::render::Image& image, std::string* error = nullptr);

}  // namespace app::desktop
