// From window coordinates to the engine's input events, and the keys the window passes on.
//
// GLFW reports the cursor in window coordinates from the top-left corner; the engine wants
// drawable pixels from the bottom-left (platform/input/input.h). On a display that scales
// windows the drawable has more pixels than the window has coordinates, hence the factors.
// Pure functions: tested without a window.
#pragma once

#include <optional>

#include "platform/input/input.h"
#include "platform/math/vec.h"

namespace app::desktop {

struct WindowGeometry {
  int windowWidth = 0, windowHeight = 0;            // window coordinates
  int framebufferWidth = 0, framebufferHeight = 0;  // drawable pixels
};

// The drawable pixel under a cursor position, y from the bottom.
engine::Vec2 toScreenPixels(double cursorX, double cursorY, const WindowGeometry& g);

engine::InputEvent pointerEvent(bool down, engine::Vec2 screen);
engine::InputEvent moveEvent(engine::Vec2 screen);

// The engine key of a GLFW key code, or none for a key the game does not read.
std::optional<engine::Key> engineKey(int glfwKey);

}  // namespace app::desktop
