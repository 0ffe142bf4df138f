/*
 * Wraps one GLFW window and turns its callbacks into one batch of events per poll. open stores the
 * object in the window's user pointer, through which the static callbacks find it again; they
 * write into pending_, which poll hands over and empties. focused_, iconified_ and buttonHeld_
 * outlive the batch, so they hold the current state while WindowEvents holds what changed. poll,
 * swap, setSwapInterval and geometry need a successful open first.
 */
#include "app/desktop/desktop_window.h"

#include <GLFW/glfw3.h>

namespace app::desktop {
namespace {
// File-wide because GLFW's error callback carries no user data; open adds the latest text to its
// own message.
std::string lastGlfwError;
void onGlfwError(int, const char* description) { lastGlfwError = description ? description : "unknown"; }
}  // namespace

bool DesktopWindow::open(int width, int height, const std::string& title, std::string* error) {
  close();
  glfwSetErrorCallback(onGlfwError);
  if (!glfwInit()) {
    *error = "cannot start GLFW (no display?): " + lastGlfwError;
    return false;
  }
  for (int api : {GLFW_EGL_CONTEXT_API, GLFW_NATIVE_CONTEXT_API}) {
    // Hints persist from one glfwCreateWindow call to the next, so each attempt starts again from
    // the defaults.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, api);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    window_ = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (window_) break;
  }
  if (!window_) {
    *error = "cannot open an OpenGL ES 3 window: " + lastGlfwError;
    // close() returns early while window_ is null, so the glfwInit above has to be undone here.
    glfwTerminate();
    return false;
  }
  glfwMakeContextCurrent(window_);
  // Set before the callbacks, which use the pointer without testing it for null.
  glfwSetWindowUserPointer(window_, this);
  glfwSetMouseButtonCallback(window_, onMouseButton);
  glfwSetCursorPosCallback(window_, onCursor);
  glfwSetKeyCallback(window_, onKey);
  glfwSetWindowFocusCallback(window_, onFocus);
  glfwSetWindowIconifyCallback(window_, onIconify);
  glfwSetWindowCloseCallback(window_, onClose);
  // The state the window starts in is taken as focused: without a window manager (Xvfb) no
  // window ever gets the focus, and only a change reported later pauses the game.
  focused_ = true;
  iconified_ = false;
  return true;
}

void DesktopWindow::close() {
  // Makes a second close harmless, such as the destructor's after an explicit one.
  if (!window_) return;
  glfwDestroyWindow(window_);
  window_ = nullptr;
  glfwTerminate();
}

WindowEvents DesktopWindow::poll(bool wait) {
  // The limit of a quarter of a second gives a waiting caller control again even when no event
  // arrives.
  if (wait)
    glfwWaitEventsTimeout(0.25);
  else
    glfwPollEvents();
  WindowEvents out = std::move(pending_);
  // Moving only copies the flags, so without this reset an old closeRequested or focusChanged
  // would show up again in the next batch.
  pending_ = {};
  return out;
}

void DesktopWindow::setSwapInterval(int interval) { glfwSwapInterval(interval); }

void DesktopWindow::swap() { glfwSwapBuffers(window_); }

WindowGeometry DesktopWindow::geometry() const {
  WindowGeometry g;
  glfwGetWindowSize(window_, &g.windowWidth, &g.windowHeight);
  glfwGetFramebufferSize(window_, &g.framebufferWidth, &g.framebufferHeight);
  return g;
}

DesktopWindow* DesktopWindow::of(GLFWwindow* w) { return static_cast<DesktopWindow*>(glfwGetWindowUserPointer(w)); }

void DesktopWindow::onMouseButton(GLFWwindow* w, int button, int action, int) {
  if (button != GLFW_MOUSE_BUTTON_LEFT || (action != GLFW_PRESS && action != GLFW_RELEASE)) return;
  DesktopWindow* self = of(w);
  double x = 0.0, y = 0.0;
  // The button callback brings no position, so the cursor is asked for here and each press or
  // release keeps its own point.
  glfwGetCursorPos(w, &x, &y);
  self->buttonHeld_ = action == GLFW_PRESS;
  self->pending_.buttons.push_back({action == GLFW_PRESS, toScreenPixels(x, y, self->geometry())});
}

void DesktopWindow::onCursor(GLFWwindow* w, double x, double y) {
  DesktopWindow* self = of(w);
  self->pending_.moved = true;
  self->pending_.cursor = toScreenPixels(x, y, self->geometry());
}

void DesktopWindow::onKey(GLFWwindow* w, int key, int, int action, int) {
  // A key held down thus yields one down and one up, with no repeats between.
  if (action == GLFW_REPEAT) return;
  of(w)->pending_.keys.push_back({key, action == GLFW_PRESS});
}

void DesktopWindow::onFocus(GLFWwindow* w, int focused) {
  DesktopWindow* self = of(w);
  self->focused_ = focused == GLFW_TRUE;
  self->pending_.focusChanged = true;
}

void DesktopWindow::onIconify(GLFWwindow* w, int iconified) {
  DesktopWindow* self = of(w);
  self->iconified_ = iconified == GLFW_TRUE;
  self->pending_.iconifyChanged = true;
}

void DesktopWindow::onClose(GLFWwindow* w) { of(w)->pending_.closeRequested = true; }

}  // namespace app::desktop
