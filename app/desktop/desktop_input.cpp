/*
 * Converts GLFW cursor positions and key codes into the engine's terms, keeping no state between
 * calls. A cursor position goes through toScreenPixels first, since pointerEvent and moveEvent
 * copy the point they are given unchanged.
 */
#include "app/desktop/desktop_input.h"

#include <GLFW/glfw3.h>

namespace app::desktop {

engine::Vec2 toScreenPixels(double cursorX, double cursorY, const WindowGeometry& g) {
  // A window size of zero would divide by zero, so the factor falls back to 1.
  const double sx = g.windowWidth > 0 ? static_cast<double>(g.framebufferWidth) / g.windowWidth : 1.0;
  const double sy = g.windowHeight > 0 ? static_cast<double>(g.framebufferHeight) / g.windowHeight : 1.0;
  // With a 540 x 960 window over a 1080 x 1920 drawable both factors are 2, so cursor (100, 200)
  // becomes (200, 1920 - 400) = (200, 1520).
  return {static_cast<float>(cursorX * sx), static_cast<float>(g.framebufferHeight - cursorY * sy)};
}

engine::InputEvent pointerEvent(bool down, engine::Vec2 screen) {
  engine::InputEvent e;
  e.kind = engine::InputEvent::Kind::Pointer;
  e.down = down;
  e.position = screen;
  return e;
}

engine::InputEvent moveEvent(engine::Vec2 screen) {
  engine::InputEvent e;
  e.kind = engine::InputEvent::Kind::Move;
  e.position = screen;
  return e;
}

std::optional<engine::Key> engineKey(int glfwKey) {
  switch (glfwKey) {
    case GLFW_KEY_A: return engine::Key::A;
    case GLFW_KEY_D: return engine::Key::D;
    case GLFW_KEY_ESCAPE: return engine::Key::Escape;
    case GLFW_KEY_SPACE: return engine::Key::Space;
    case GLFW_KEY_LEFT: return engine::Key::Left;
    case GLFW_KEY_RIGHT: return engine::Key::Right;
    case GLFW_KEY_ENTER: return engine::Key::Enter;
    case GLFW_KEY_F12: return engine::Key::F12;
    default: return std::nullopt;
  }
}

}  // namespace app::desktop
