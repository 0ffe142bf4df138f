/*
 * Fits the reference screen into a given size by the smaller axis ratio; the overload without
 * arguments passes the current screen.
 */
#include "platform/ui/screen.h"

#include <algorithm>

#include "platform/camera/screen.h"

namespace engine::ui {

float canvasScaleFactor(int width, int height) {
  if (width <= 0 || height <= 0) return 0.f;
  // A 1080 x 2400 screen gives ratios 1 and 1.25, so the result is 1.
  return std::min(static_cast<float>(width) / kReferenceWidth, static_cast<float>(height) / kReferenceHeight);
}

float canvasScaleFactor() { return canvasScaleFactor(Screen::width(), Screen::height()); }

}  // namespace engine::ui
