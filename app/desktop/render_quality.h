// How many samples the window's renderer smooths edges with.
//
// Four where it is cheap: on a GPU, and on a software rasteriser (Mesa's llvmpipe, a machine
// without a GPU) for drawables of up to about a million pixels. A software rasteriser at the
// reference screen's 1080 x 1920 draws without, which halves its frame time (bench/render).
// Decided once, from the first drawable; a later resize keeps it.
#pragma once

#include <string_view>

namespace app::desktop {

inline constexpr int kSmoothSamples = 4;
inline constexpr long kSoftwareSmoothPixelBudget = 1'000'000;

bool isSoftwareRasteriser(std::string_view deviceName);
int multisamplesFor(std::string_view deviceName, int drawableWidth, int drawableHeight);

}  // namespace app::desktop
