// The desktop window: GLFW with an OpenGL ES 3.0 context current on the calling thread, and
// what happened to it since the last poll.
//
// open() tries EGL first and then the windowing system's own context API, as drivers differ in
// which of them offers OpenGL ES (Mesa under Xvfb gives ES 3.2 through either). The window is
// resizable; the drawable's size is the screen the game sees. poll() collects the callbacks'
// news into WindowEvents; the window never talks to the engine itself. One window at a time;
// close() (or destruction) terminates GLFW.
#pragma once

#include <string>
#include <vector>

#include "app/desktop/desktop_input.h"

struct GLFWwindow;

namespace app::desktop {

struct WindowEvents {
  struct Button {
    bool down;
    engine::Vec2 at;  // drawable pixels from the bottom-left
  };
  struct KeyChange {
    int glfwKey;
    bool down;
  };
  std::vector<Button> buttons;  // the left button, in order
  bool moved = false;           // the cursor moved; `cursor` is its last place
  engine::Vec2 cursor{};
  std::vector<KeyChange> keys;
  bool focusChanged = false;
  bool iconifyChanged = false;
  bool closeRequested = false;
};

class DesktopWindow {
 public:
  DesktopWindow() = default;
  ~DesktopWindow() { close(); }
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  [[nodiscard]] bool open(int width, int height, const std::string& title, std::string* error);
  void close();

  // Handles the window system's events, waiting for one when `wait` (a paused game).
  WindowEvents poll(bool wait);
  void setSwapInterval(int interval);
  void swap();

  WindowGeometry geometry() const;
  bool focused() const { return focused_; }
  bool iconified() const { return iconified_; }
  bool cursorButtonHeld() const { return buttonHeld_; }

 private:
  static DesktopWindow* of(GLFWwindow* w);
  static void onMouseButton(GLFWwindow* w, int button, int action, int mods);
  static void onCursor(GLFWwindow* w, double x, double y);
  static void onKey(GLFWwindow* w, int key, int scancode, int action, int mods);
  static void onFocus(GLFWwindow* w, int focused);
  static void onIconify(GLFWwindow* w, int iconified);
  static void onClose(GLFWwindow* w);

  GLFWwindow* window_ = nullptr;
  WindowEvents pending_;
  bool focused_ = true;
  bool iconified_ = false;
  bool buttonHeld_ = false;
};

}  // namespace app::desktop
