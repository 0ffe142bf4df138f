#include "platform/ui/screen.h"

#include <algorithm>

namespace engine::ui {

namespace {
ScreenSize g_screen;
WorldToScreen g_worldToScreen;
}  // namespace

ScreenSize screenSize() { return g_screen; }

void setScreenSize(int width, int height) { g_screen = {width, height}; }

float canvasScaleFactor(ScreenSize screen) {
  if (screen.width <= 0 || screen.height <= 0) return 0.f;
  return std::min(static_cast<float>(screen.width) / kReferenceWidth, static_cast<float>(screen.height) / kReferenceHeight);
}

float canvasScaleFactor() { return canvasScaleFactor(g_screen); }

void setWorldToScreen(WorldToScreen projection) { g_worldToScreen = std::move(projection); }

const WorldToScreen& worldToScreen() { return g_worldToScreen; }

}  // namespace engine::ui
