// Writes a renderer Image as a PNG file.
#pragma once

#include <string>

#include "platform/render/renderer.h"

namespace sample {

[[nodiscard]] bool writePng(const std::string& path, const engine::render::Image& image);

}  // namespace sample
