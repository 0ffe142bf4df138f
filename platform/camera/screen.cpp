/*
 * Holds the process's one screen size; setSize checks both sides before writing either, so a
 * refused call changes nothing.
 */
#include "platform/camera/screen.h"

namespace engine {

namespace {
int g_width = Screen::kDefaultWidth;
int g_height = Screen::kDefaultHeight;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }

bool Screen::setSize(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  g_width = width;
  g_height = height;
  return true;
}

}  // namespace engine
