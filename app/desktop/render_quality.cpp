/*
 * Picks a multisample count from the renderer's name, matched by case-sensitive substring, and the
 * drawable's size.
 */
#include "app/desktop/render_quality.h"

namespace app::desktop {

bool isSoftwareRasteriser(std::string_view name) {
  for (std::string_view software : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
    if (name.find(software) != std::string_view::npos) return true;
  return false;
}

int multisamplesFor(std::string_view deviceName, int width, int height) {
  const long pixels = static_cast<long>(width) * static_cast<long>(height);
  // On llvmpipe 1080 x 1920 is 2,073,600 pixels and gets 0, while 540 x 960 is 518,400 and gets 4.
  if (isSoftwareRasteriser(deviceName) && pixels > kSoftwareSmoothPixelBudget) return 0;
  return kSmoothSamples;
}

}  // namespace app::desktop
