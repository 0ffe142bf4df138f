// A window with an OpenGL ES 3 context for the screenshot program and its test.
//
// Opens with GLFW, asks for OpenGL ES 3.0 (Mesa's software rasteriser under Xvfb gives 3.2)
// and makes the context current on the calling thread. Fails with a message when there is
// no display or no such context. One window at a time; closing terminates GLFW.
#pragma once

#include <string>

struct GLFWwindow;

namespace sample {

class GlWindow {
 public:
  GlWindow() = default;
  ~GlWindow() { close(); }
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  [[nodiscard]] bool open(int width, int height, bool visible, std::string* error);
  void close();
  // The drawable's size in pixels (may differ from the window's on scaled displays).
  void framebufferSize(int* width, int* height) const;
  void swap();
  bool isOpen() const { return window_ != nullptr; }

 private:
  GLFWwindow* window_ = nullptr;
};

}  // namespace sample
