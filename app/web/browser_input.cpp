/*
 * Turns Emscripten's touch and mouse callbacks into a queue of pointer events in screen pixels.
 * attach() registers the handlers with this object as their user data, so it must stay at the same
 * address from then on. Each handler filters its event and hands CSS positions to push(), which
 * converts them with the canvas size of that moment and appends them; take() empties the queue.
 * attach() comes first, because push() measures the canvas through the selector stored there.
 */
#include "app/web/browser_input.h"

#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <utility>

namespace app::web {

const char* to_string(PointerEvent::Kind kind) {
  switch (kind) {
    case PointerEvent::Kind::Began: return "began";
    case PointerEvent::Kind::Moved: return "moved";
    case PointerEvent::Kind::Ended: return "ended";
    case PointerEvent::Kind::Canceled: return "canceled";
  }
  return "?";
}

// Emscripten takes plain function pointers, so the handlers are static and get their object back
// through the user argument. The friend declaration in the class lets them reach push() and the
// mouse state.
struct BrowserInputHandlers {
  static EM_BOOL touch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* self = static_cast<BrowserInput*>(user);
    PointerEvent::Kind kind = PointerEvent::Kind::Moved;
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART: kind = PointerEvent::Kind::Began; break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE: kind = PointerEvent::Kind::Moved; break;
      case EMSCRIPTEN_EVENT_TOUCHEND: kind = PointerEvent::Kind::Ended; break;
      case EMSCRIPTEN_EVENT_TOUCHCANCEL: kind = PointerEvent::Kind::Canceled; break;
      default: return EM_FALSE;
    }
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      // The list also holds fingers that merely rest on the screen. Without this test, a second
      // finger's touchstart would report the first one as began again.
      if (!t.isChanged) continue;
      self->push(kind, PointerEvent::Source::Touch, static_cast<int>(t.identifier), t.targetX, t.targetY);
    }
    // Cancelling the default keeps the touch from scrolling, zooming or becoming mouse
    // events. A touchcancel has no default to cancel, and the browser complains if asked.
    return type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? EM_FALSE : EM_TRUE;
  }

  static EM_BOOL mouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* self = static_cast<BrowserInput*>(user);
    switch (type) {
      case EMSCRIPTEN_EVENT_MOUSEDOWN:
        // Other buttons keep their browser default. A second press without a release in between is
        // dropped, so Began and Ended strictly alternate for the mouse.
        if (e->button != 0 || self->mouse_down_) return EM_FALSE;
        self->mouse_down_ = true;
        self->mouse_css_x_ = e->targetX;
        self->mouse_css_y_ = e->targetY;
        self->push(PointerEvent::Kind::Began, PointerEvent::Source::Mouse, kMouseId, e->targetX, e->targetY);
        return EM_TRUE;
      case EMSCRIPTEN_EVENT_MOUSEMOVE:
        // Moves are queued whether or not the button is held. The position is kept because the
        // release arrives relative to the window, not the canvas.
        self->mouse_css_x_ = e->targetX;
        self->mouse_css_y_ = e->targetY;
        self->push(PointerEvent::Kind::Moved, PointerEvent::Source::Mouse, kMouseId, e->targetX, e->targetY);
        return EM_FALSE;
      case EMSCRIPTEN_EVENT_MOUSEUP:
        // Listened for on the window, so that a release outside the canvas still ends
        // the press; its position is the last one seen on the canvas.
        if (e->button != 0 || !self->mouse_down_) return EM_FALSE;
        self->mouse_down_ = false;
        self->push(PointerEvent::Kind::Ended, PointerEvent::Source::Mouse, kMouseId, self->mouse_css_x_,
                   self->mouse_css_y_);
        return EM_FALSE;
      default:
        return EM_FALSE;
    }
  }
};

bool BrowserInput::attach(const char* canvas_selector) {
  // Only the pointer is kept, so the selector's text must outlive every later push().
  selector_ = canvas_selector;
  struct Registration {
    const char* what;
    EMSCRIPTEN_RESULT result;
  };
  using H = BrowserInputHandlers;
  // All the registrations are attempted before any result is looked at, so each refusal gets its
  // own message. Handlers that were accepted stay registered even when the result is false.
  const Registration registrations[] = {
      {"touchstart", emscripten_set_touchstart_callback(canvas_selector, this, EM_TRUE, H::touch)},
      {"touchmove", emscripten_set_touchmove_callback(canvas_selector, this, EM_TRUE, H::touch)},
      {"touchend", emscripten_set_touchend_callback(canvas_selector, this, EM_TRUE, H::touch)},
      {"touchcancel", emscripten_set_touchcancel_callback(canvas_selector, this, EM_TRUE, H::touch)},
      {"mousedown", emscripten_set_mousedown_callback(canvas_selector, this, EM_TRUE, H::mouse)},
      {"mousemove", emscripten_set_mousemove_callback(canvas_selector, this, EM_TRUE, H::mouse)},
      {"mouseup", emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, H::mouse)},
  };
  bool ok = true;
  for (const Registration& r : registrations) {
    if (r.result != EMSCRIPTEN_RESULT_SUCCESS) {
      std::fprintf(stderr, "browser input: the %s handler on %s was refused (result %d)\n", r.what, canvas_selector,
                   static_cast<int>(r.result));
      ok = false;
    }
  }
  return ok;
}

// The exchange leaves an empty queue behind, so each event is handed out once.
std::vector<PointerEvent> BrowserInput::take() { return std::exchange(queue_, {}); }

void BrowserInput::push(PointerEvent::Kind kind, PointerEvent::Source source, int id, long css_x, long css_y) {
  // Event positions are CSS pixels from the canvas's top-left; the game's screen is the
  // device's pixels (or the screen size given), from the bottom-left.
  double css_w = 0.0;
  double css_h = 0.0;
  emscripten_get_element_css_size(selector_, &css_w, &css_h);
  const double ratio = emscripten_get_device_pixel_ratio();
  const double screen_w = screen_w_ > 0 ? screen_w_ : std::round(css_w * ratio);
  const double screen_h = screen_h_ > 0 ? screen_h_ : std::round(css_h * ratio);
  // A canvas without a layout size gives a scale of 1 instead of a division by zero.
  const double sx = css_w > 0.0 ? screen_w / css_w : 1.0;
  const double sy = css_h > 0.0 ? screen_h / css_h : 1.0;
  PointerEvent e;
  e.kind = kind;
  e.source = source;
  e.id = id;
  e.x = static_cast<float>(static_cast<double>(css_x) * sx);
  // CSS y grows downwards, hence the subtraction. With a 360 x 640 canvas, a ratio of 3 and no
  // screen size set, a touch at (90, 160) becomes (270, 1920 - 480 = 1440).
  e.y = static_cast<float>(screen_h - static_cast<double>(css_y) * sy);
  queue_.push_back(e);
}

}  // namespace app::web
