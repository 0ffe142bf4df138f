/*
 * open() starts GLFW and tries one context API after another, a failed open() or close() shuts it
 * down again, and the error callback keeps the latest message for open() to report.
 */
#include "gl_window.h"

#include <GLFW/glfw3.h>

namespace sample {
namespace {
std::string lastGlfwError;
void onGlfwError(int, const char* description) { lastGlfwError = description ? description : "unknown"; }
}  // namespace

bool GlWindow::open(int width, int height, bool visible, std::string* error) {
  close();
  // Set before glfwInit(), which GLFW allows, so that a failed start also leaves its reason in
  // lastGlfwError.
  glfwSetErrorCallback(onGlfwError);
  if (!glfwInit()) {
    *error = "cannot start GLFW (no display?): " + lastGlfwError;
    return false;
  }
  // EGL first, then the windowing system's own context API, as drivers differ in which
  // of them offers OpenGL ES.
  for (int api : {GLFW_EGL_CONTEXT_API, GLFW_NATIVE_CONTEXT_API}) {
    // Hints outlive a failed glfwCreateWindow(), so each attempt starts again from the defaults.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, api);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
    window_ = glfwCreateWindow(width, height, "Plumvane screenshot", nullptr, nullptr);
    if (window_) break;
  }
  if (!window_) {
    *error = "cannot open an OpenGL ES 3 window: " + lastGlfwError;
    glfwTerminate();
    return false;
  }
  glfwMakeContextCurrent(window_);
  glfwSwapInterval(0);
  return true;
}

void GlWindow::close() {
  // Makes repeated calls harmless: open() begins with close() and the destructor ends with it.
  if (!window_) return;
  glfwDestroyWindow(window_);
  window_ = nullptr;
  glfwTerminate();
}

void GlWindow::framebufferSize(int* width, int* height) const { glfwGetFramebufferSize(window_, width, height); }

void GlWindow::swap() { glfwSwapBuffers(window_); }

}  // namespace sample
